/*
 * Forwards sequence calls to the engine, passing this behaviour as the sequences' owner.
 */
#include "engine/behaviour.hpp"

#include "engine/engine.hpp"

namespace engine {

void Behaviour::startSequence(Sequence sequence) {
    engine().startSequence(*this, std::move(sequence));
}

void Behaviour::stopSequences() {
    engine().stopSequences(*this);
}

} // namespace engine
