/*
 * Owns the engine's objects and drives them through one frame per call of step. A frame runs a
 * waiting scene load, then fixed-size physics steps, starts, frame hooks, ticks and sequences,
 * with flushDestroyed called at several points between them. Destroying has two halves:
 * markDestroyed flags an object and bumps its generation at once, while its memory lives until the
 * flush, so raw pointers held by a running loop stay valid. Creation can be batched, so that a
 * cloned tree or a built scene is complete before onCreate runs. Behaviour hooks such as onStart
 * and onFrame run through guarded.
 */
#include "engine/engine.hpp"

#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/rigid_body.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <exception>
#include <fmt/format.h>
#include <typeinfo>

namespace engine {

namespace {

// Frame time is summed in whole microseconds, so the step is an integer too. The assert ties it to
// the float constant: a kPhysicsStep of 0.02 gives 20000.5, cut to 20000.
constexpr std::int64_t kPhysicsStepMicros = 20000;
static_assert(kPhysicsStepMicros == static_cast<std::int64_t>(Engine::kPhysicsStep * 1e6f + 0.5f));

} // namespace

Engine::Engine() : m_table(std::make_shared<detail::ObjectTable>()) {}

Engine::~Engine() {
    // Sequences first: their frames may hold Refs and touch their behaviours while unwinding.
    for (auto& entry : m_sequences)
        if (entry.handle)
            entry.handle.destroy();
    m_sequences.clear();
    // Refs compare generations, so this turns the remaining ones null before any object is freed.
    for (auto& generation : m_table->generations)
        ++generation;
    // Flagged before the slots are cleared, so code run by a component's destructor finds every
    // listed object already marked as destroyed. This destructor itself calls neither onDestroy
    // nor onDetaching.
    for (Object* object : m_objects)
        object->m_destroyed = true;
    m_slots.clear();
}

template <class F> void Engine::guarded(const char* hook, F&& call) {
    // A failure escaping a behaviour is logged and the frame goes on with the next one.
    try {
        call();
    } catch (const std::exception& e) {
        m_log.error(e.what());
    } catch (...) {
        m_log.error(fmt::format("unknown exception in {}", hook));
    }
}

// Objects ------------------------------------------------------------------------------------------

Object& Engine::createObject(ObjectDef def) {
    // Freed slots are reused last in, first out. A new slot starts at generation 1; a reused one
    // carries the number bumped by markDestroyed, so a Ref to the former occupant does not match
    // the new object.
    std::uint32_t slot;
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(m_slots.size());
        m_slots.emplace_back();
        m_table->generations.push_back(1);
    }
    // The object lives on the heap, so references to it survive when m_slots grows.
    m_slots[slot].reset(new Object(*this, slot, m_table->generations[slot]));
    Object& object = *m_slots[slot];
    object.m_name = std::move(def.name);
    object.m_tag = std::move(def.tag);
    object.m_active = def.active;
    object.m_activeInTree = def.active;
    Transform& t = object.m_transform;
    // The local values are set before the parent, because KeepLocal attaches the object with them
    // unchanged.
    t.m_localPosition = def.position;
    t.m_localRotation = def.rotation;
    t.m_localScale = def.scale;
    if (def.parent != nullptr)
        t.setParent(&def.parent->m_transform, Placement::KeepLocal);
    m_objects.push_back(&object);
    return object;
}

// Enters a new component in the lists that the frame loops walk. Ticking is tested apart from the
// chain above it, so a component can be, say, both a camera and ticking. A behaviour on an
// inactive object is not created here; objectActivated picks it up later.
void Engine::componentAttached(Component& component) {
    if (auto* collider = dynamic_cast<Collider*>(&component))
        m_physics.add(*collider);
    else if (auto* body = dynamic_cast<RigidBody*>(&component))
        m_physics.add(*body);
    else if (auto* camera = dynamic_cast<Camera*>(&component))
        m_cameras.push_back(camera);
    if (auto* ticking = dynamic_cast<Ticking*>(&component))
        m_ticking.push_back({&component, ticking});
    component.onAttached();
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component))
        if (component.object().isActiveInTree())
            requestCreate(*behaviour);
}

// Requests creation for the behaviours that were passed over while the object was inactive. Those
// with m_created set are skipped, so hiding and showing an object does not repeat onCreate.
void Engine::objectActivated(Object& object) {
    for (auto& entry : object.m_components)
        if (auto* behaviour = dynamic_cast<Behaviour*>(entry.component.get()))
            if (!behaviour->m_created)
                requestCreate(*behaviour);
}

void Engine::requestCreate(Behaviour& behaviour) {
    if (m_batchDepth > 0)
        m_pendingCreate.push_back(&behaviour);
    else
        create(behaviour);
}

void Engine::create(Behaviour& behaviour) {
    Object& object = behaviour.object();
    // Tested again here because a batched request may be stale: the object can have been destroyed
    // or hidden since. A hidden one stays uncreated until objectActivated asks again, and one
    // queued twice is created once.
    if (behaviour.m_created || object.m_destroyed || !object.m_activeInTree)
        return;
    // The flag and both lists are set before the hook, so a nested activation cannot create the
    // behaviour twice, and one whose onCreate throws is still registered and still gets its
    // onStart.
    behaviour.m_created = true;
    m_behaviours.push_back(&behaviour);
    m_pendingStart.push_back(&behaviour);
    guarded("onCreate", [&] { behaviour.onCreate(); });
}

void Engine::endBatch() {
    assert(m_batchDepth > 0);
    // Batches nest, and only the outermost one creates. A clone made by a scene builder brings the
    // depth from 2 back to 1 and returns here, so its behaviours wait for the whole scene.
    if (--m_batchDepth > 0)
        return;
    // Index loop: onCreate may add components and so extend the list.
    for (std::size_t i = 0; i < m_pendingCreate.size(); ++i)
        create(*m_pendingCreate[i]);
    // An onCreate that clones ends a batch of its own, which walks this same list from the start
    // and clears it. The outer loop then sees size 0 and stops, and create skips what was already
    // done.
    m_pendingCreate.clear();
}

Object& Engine::copyTree(const Object& original, Object* parent) {
    const Transform& t = original.m_transform;
    Object& copy = createObject({.name = original.m_name,
                                 .tag = original.m_tag,
                                 .parent = parent,
                                 .position = t.m_localPosition,
                                 .rotation = t.m_localRotation,
                                 .scale = t.m_localScale,
                                 .active = original.m_active});
    for (const auto& entry : original.m_components) {
        // A component without a copier is logged and left out; the rest of the object is still
        // copied.
        if (entry.copier == nullptr) {
            const Component& component = *entry.component;
            m_log.error(fmt::format("clone of '{}': a {} cannot be copied", original.m_name,
                                    typeid(component).name()));
            continue;
        }
        // The copier is handed on with the new component, so that the copy can be cloned in turn.
        copy.attach(entry.copier(*entry.component), entry.copier);
    }
    // Copy the list first: cloning an object under itself must not visit its own copy.
    const std::vector<Transform*> children = t.m_children;
    for (const Transform* child : children)
        if (!child->m_object->m_destroyed)
            copyTree(*child->m_object, &copy);
    return copy;
}

Object& Engine::clone(const Object& original, Object* parent) {
    beginBatch();
    Object& copy = copyTree(original, parent);
    endBatch();
    return copy;
}

Object& Engine::clone(const Object& original, Object* parent, const Vec3& position, const Quat& rotation) {
    beginBatch();
    Object& copy = copyTree(original, parent);
    // Placed before the batch ends, so that onCreate already sees the final position and rotation
    // rather than those of the original.
    copy.m_transform.setPositionAndRotation(position, rotation);
    endBatch();
    return copy;
}

void Engine::destroy(Object& object) {
    markDestroyed(object);
}

void Engine::markDestroyed(Object& object) {
    // A second destroy of the same object ends here, which keeps the generation from being bumped
    // twice and the object from entering m_doomed twice.
    if (object.m_destroyed)
        return;
    object.m_destroyed = true;
    // Bumped now so that Refs read null at once; the slot is reused only after the flush.
    ++m_table->generations[object.m_slot];
    // The object goes in before the children marked by this call, so the reverse walk in
    // flushDestroyed frees those children first.
    m_doomed.push_back(&object);
    for (Transform* child : object.m_transform.m_children)
        markDestroyed(*child->m_object);
}

// The flag goes on the root because performLoad looks only at roots; keeping one object therefore
// keeps its whole tree.
void Engine::keepAcrossScenes(Object& object) {
    Object* root = &object;
    while (root->parent() != nullptr)
        root = root->parent();
    root->m_kept = true;
}

void Engine::flushDestroyed() {
    // onDestroy may destroy more objects; loop until nothing is left.
    while (!m_doomed.empty()) {
        // Swapped out so that objects destroyed by the hooks below collect in m_doomed for the
        // next round instead of growing the list being walked.
        std::vector<Object*> doomed;
        doomed.swap(m_doomed);
        for (Object* object : doomed)
            for (auto& entry : object->m_components)
                if (auto* behaviour = dynamic_cast<Behaviour*>(entry.component.get()))
                    stopSequences(*behaviour);
        // Each stage covers all doomed objects before the next begins, so an onDestroy can still
        // reach the components of others in the same round; nothing is freed until the end.
        for (Object* object : doomed)
            for (auto& entry : object->m_components) {
                auto* behaviour = dynamic_cast<Behaviour*>(entry.component.get());
                // Only a behaviour that had its onCreate gets an onDestroy, and m_ended makes it
                // run once. One whose object was never active gets neither.
                if (behaviour != nullptr && behaviour->m_created && !behaviour->m_ended) {
                    behaviour->m_ended = true;
                    guarded("onDestroy", [&] { behaviour->onDestroy(); });
                    // A sequence started from onDestroy dies with its behaviour too.
                    stopSequences(*behaviour);
                }
            }
        for (Object* object : doomed)
            for (auto& entry : object->m_components)
                entry.component->onDetaching();

        // The lists hold raw pointers, so they are purged before the memory goes. The test is the
        // flag, not membership in this round: objects destroyed by an onDestroy just now leave the
        // lists too, and still get their hooks next round through m_doomed.
        auto gone = [](const Component* c) { return c->object().m_destroyed; };
        std::erase_if(m_behaviours, gone);
        std::erase_if(m_pendingStart, gone);
        std::erase_if(m_pendingCreate, gone);
        std::erase_if(m_cameras, gone);
        std::erase_if(m_ticking, [](const TickEntry& e) { return e.component->object().m_destroyed; });
        std::erase_if(m_objects, [](const Object* o) { return o->m_destroyed; });
        m_physics.removeDestroyed();

        // Detach every doomed root from its surviving parent, then free children before parents.
        for (Object* object : doomed) {
            Transform* parent = object->m_transform.m_parent;
            // A parent that is itself destroyed is left alone, since its list of children goes
            // with it.
            if (parent != nullptr && !parent->m_object->m_destroyed)
                object->m_transform.detachFromParent();
        }
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
            const std::uint32_t slot = (*it)->m_slot;
            m_slots[slot].reset();
            m_freeSlots.push_back(slot);
        }
    }
}

// Returns the first match in order of creation, so with duplicate names the oldest active object
// wins. Inactive and destroyed ones are passed over, and null means no match.
Object* Engine::find(std::string_view name) const {
    for (Object* o : m_objects)
        if (o->m_activeInTree && !o->m_destroyed && o->m_name == name)
            return o;
    return nullptr;
}

Object* Engine::findWithTag(std::string_view tag) const {
    for (Object* o : m_objects)
        if (o->m_activeInTree && !o->m_destroyed && o->m_tag == tag)
            return o;
    return nullptr;
}

std::vector<Object*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> found;
    for (Object* o : m_objects)
        if (o->m_activeInTree && !o->m_destroyed && o->m_tag == tag)
            found.push_back(o);
    return found;
}

// With several live cameras carrying the tag, the one attached first is used.
Camera* Engine::viewCamera() const {
    for (Camera* camera : m_cameras)
        if (camera->isLive() && camera->object().hasTag(Camera::kViewCameraTag))
            return camera;
    return nullptr;
}

// Scenes -------------------------------------------------------------------------------------------

void Engine::registerScene(std::string name, SceneBuilder builder) {
    m_scenes.insert_or_assign(std::move(name), std::move(builder));
}

void Engine::load(std::string_view name) {
    if (!hasScene(name)) {
        m_log.error(fmt::format("Scene '{}' cannot be loaded: no scene of that name is registered", name));
        return;
    }
    // Only recorded here: step does the switch at its start or end, when no behaviour loop is
    // running. A later call replaces an earlier one, while an unknown name leaves a waiting load
    // as it was.
    m_pendingLoad = std::string(name);
}

void Engine::performLoad(const std::string& name) {
    const std::string previous = m_activeScene;
    // markDestroyed takes the children along, so testing the roots is enough. It does not change
    // m_objects, which can therefore be walked here.
    for (Object* object : m_objects)
        if (object->parent() == nullptr && !object->m_kept)
            markDestroyed(*object);
    // Flushed while m_activeScene still holds the old name, so the old scene's onDestroy hooks run
    // under it.
    flushDestroyed();
    m_activeScene = name;
    // Reset before the builder runs, so a scene that sets no ambient light does not inherit the
    // last one's.
    m_ambientLight = kDefaultAmbient;
    auto it = m_scenes.find(name);
    beginBatch();
    // If the builder throws, what it made so far stays, and endBatch still runs to balance the
    // depth and create those behaviours.
    guarded("scene builder", [&] { it->second(*this); });
    endBatch();
    flushDestroyed();
    m_sceneChanged.invoke(previous, m_activeScene);
    flushDestroyed();
}

// Frame --------------------------------------------------------------------------------------------

void Engine::step(float dt) {
    assert(!m_inStep && dt >= 0.0f);
    m_inStep = true;
    if (m_pendingLoad) {
        // Taken out before loading, so a load requested by the builder or a listener becomes a new
        // request. It is served at the end of this step, or by the next one if this is already the
        // end.
        const std::string name = std::move(*m_pendingLoad);
        m_pendingLoad.reset();
        performLoad(name);
    }
    flushDestroyed();

    // Advanced before any sequence runs, because waitOver compares against it.
    ++m_frame;
    m_deltaTime = dt;
    // Rounded once per frame and then summed as integers, so the clock gathers no floating-point
    // error from adding. A dt of 1/60 counts as 16667.
    const auto micros = static_cast<std::int64_t>(std::llround(static_cast<double>(dt) * 1e6));
    m_micros += micros;

    // Time not yet simulated carries over. Starting from 0, a dt of 0.05 adds 50000: two steps
    // run, if the cap allows, and 10000 waits for the next frame.
    m_physicsBacklog += micros;
    int steps = 0;
    while (m_physicsBacklog >= kPhysicsStepMicros && steps < kMaxPhysicsStepsPerFrame) {
        m_physicsBacklog -= kPhysicsStepMicros;
        ++steps;
        physicsStep();
    }
    // When the cap is reached, all but 19999 of the backlog is dropped, so one slow frame does not
    // push a growing debt of steps into those after it.
    if (steps == kMaxPhysicsStepsPerFrame)
        m_physicsBacklog = std::min(m_physicsBacklog, kPhysicsStepMicros - 1);

    // Starts come before frames, so a behaviour gets onStart ahead of its first onFrame. Physics
    // has already run, so its first onPhysicsStep comes in a later frame.
    runStarts();
    flushDestroyed();
    runFrames();
    flushDestroyed();
    runTicks();
    runSequences();
    flushDestroyed();

    if (m_pendingLoad) {
        const std::string name = std::move(*m_pendingLoad);
        m_pendingLoad.reset();
        performLoad(name);
    }
    m_input.endFrame();
    m_inStep = false;
}

void Engine::physicsStep() {
    m_inPhysicsStep = true;
    // The count is fixed first, so behaviours added by a hook are not visited in this pass.
    // Nothing is erased before the flush, so the indices hold.
    const std::size_t count = m_behaviours.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = m_behaviours[i];
        if (b->m_takesPhysicsSteps && b->m_started && b->isLive())
            guarded("onPhysicsStep", [&] { b->onPhysicsStep(); });
    }
    m_physics.integrate(kPhysicsStep);
    m_overlaps.clear();
    m_physics.findTriggerOverlaps(m_overlaps);
    // The pairs stay readable even after a listener destroys one of the colliders, because memory
    // is released only by the flush at the end. Both sides are told, each about the other.
    for (auto [trigger, other] : m_overlaps) {
        auto tell = [&](Collider& self, Collider& with) {
            // Components are looked up again per pair: a listener may have destroyed either object.
            if (self.object().m_destroyed || with.object().m_destroyed)
                return;
            for (auto& entry : self.object().m_components)
                if (auto* b = dynamic_cast<Behaviour*>(entry.component.get()))
                    if (b->m_started && b->isLive())
                        guarded("onTriggerStay", [&] { b->onTriggerStay(with); });
        };
        tell(*trigger, *other);
        tell(*other, *trigger);
    }
    m_inPhysicsStep = false;
    // Flushed per step, so that the next step of the same frame runs without the objects destroyed
    // in this one.
    flushDestroyed();
}

void Engine::runStarts() {
    // Index loop: an onStart may create behaviours, which then start in this same phase. Those that
    // wait (the behaviours of hidden panels, for as long as they are hidden) close up in place.
    std::size_t waiting = 0;
    for (std::size_t i = 0; i < m_pendingStart.size(); ++i) {
        Behaviour* b = m_pendingStart[i];
        // Entries that are destroyed or already started are not written back, which drops them
        // from the list.
        if (b->object().m_destroyed || b->m_started)
            continue;
        if (!b->isLive()) {
            // With A hidden, B live and C hidden, A goes to index 0 and C to index 1, and the
            // resize leaves these two. The write position never passes the read position.
            m_pendingStart[waiting++] = b;
            continue;
        }
        // Set before the call, so an onStart that throws is not tried again.
        b->m_started = true;
        guarded("onStart", [&] { b->onStart(); });
    }
    m_pendingStart.resize(waiting);
}

void Engine::runFrames() {
    // Behaviours created during this phase wait for their onStart in the next frame.
    const std::size_t count = m_behaviours.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = m_behaviours[i];
        if (b->m_takesFrames && b->m_started && b->isLive())
            guarded("onFrame", [&] { b->onFrame(); });
    }
}

void Engine::runTicks() {
    const std::size_t count = m_ticking.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Copied, because a tick that attaches a ticking component can make the vector reallocate.
        const TickEntry entry = m_ticking[i];
        if (entry.component->isLive())
            guarded("tick", [&] { entry.ticking->tick(m_deltaTime); });
    }
}

// Sequences ----------------------------------------------------------------------------------------

void Engine::startSequence(Behaviour& owner, Sequence sequence) {
    // From here on the engine owns the coroutine frame and must destroy it on every path.
    Sequence::Handle handle = sequence.release();
    if (!handle)
        return;
    // An owner that is going away takes no new sequences; the frame is dropped without running a
    // step.
    if (owner.object().m_destroyed || owner.m_ended) {
        handle.destroy();
        return;
    }
    handle.promise().engine = this;
    // Counted and listed before the first step, so that stopSequences can find the sequence if
    // that step stops it. The step runs at once, inside this call.
    ++owner.m_sequences;
    m_sequences.push_back({handle, &owner});
    resume(handle, owner);
}

void Engine::resume(Sequence::Handle handle, Behaviour& owner) {
    auto& promise = handle.promise();
    // Cleared so that the finished wait is not tested again; the coroutine sets its next one when
    // it suspends.
    promise.wait = {};
    // A step may stop its own sequence, or one whose step started it: a frame cannot be destroyed while
    // it runs, so stopSequences only flags the sequences on this stack and they are destroyed here.
    m_running.push_back({handle, false});
    handle.resume();
    // Nested resumes push and pop in pairs, so the last entry is this one again.
    const bool stopped = m_running.back().second;
    m_running.pop_back();
    // stopSequences has already cleared the list entry and lowered the owner's count, so only the
    // frame is left to destroy.
    if (stopped) {
        handle.destroy();
        return;
    }
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            m_log.error(e.what());
        } catch (...) {
            m_log.error("unknown exception in a sequence");
        }
    } else if (!handle.done()) {
        // Suspended at a new wait, so it stays listed for runSequences.
        return;
    }
    for (auto& entry : m_sequences)
        if (entry.handle == handle) {
            // Emptied, not erased, because runSequences may be walking the list by index; it
            // removes empty entries when it is done.
            entry.handle = {};
            break;
        }
    --owner.m_sequences;
    handle.destroy();
}

bool Engine::waitOver(const detail::SequenceWait& wait) const {
    // A sequence runs at most one step per frame through this test: with wait.frame at 7 it stays
    // put until m_frame is 8, even if its time or operation is already done.
    if (wait.frame >= m_frame)
        return false;
    switch (wait.kind) {
    case detail::WaitKind::Running:
        return false;
    case detail::WaitKind::NextFrame:
        return true;
    case detail::WaitKind::Seconds:
        return m_micros >= wait.untilMicros;
    case detail::WaitKind::Operation:
        return wait.operation->done;
    }
    return false;
}

void Engine::runSequences() {
    // Index loop: a step may start sequences, which are appended and have already run their first step.
    for (std::size_t i = 0; i < m_sequences.size(); ++i) {
        // Copied out, since resume may start sequences and so reallocate the list.
        const Sequence::Handle handle = m_sequences[i].handle;
        Behaviour* owner = m_sequences[i].owner;
        // Only destruction is tested, not isLive as for frames and ticks, so a sequence goes on
        // while its owner is hidden.
        if (handle && !owner->object().m_destroyed && waitOver(handle.promise().wait))
            resume(handle, *owner);
    }
    std::erase_if(m_sequences, [](const SequenceEntry& e) { return !e.handle; });
}

void Engine::stopSequences(Behaviour& owner) {
    if (owner.m_sequences == 0)
        return;
    for (auto& entry : m_sequences)
        if (entry.handle && entry.owner == &owner) {
            // The entry is emptied before the frame is destroyed, so destructors run by the
            // unwinding no longer find it listed.
            Sequence::Handle handle = std::exchange(entry.handle, {});
            --owner.m_sequences;
            auto running = std::find_if(m_running.begin(), m_running.end(),
                                        [&](const auto& r) { return r.first == handle; });
            if (running != m_running.end())
                running->second = true;
            else
                handle.destroy();
        }
}

std::size_t Engine::runningSequences() const {
    std::size_t n = 0;
    // Ended sequences can leave empty entries until the next cleanup, so the list's size would
    // count too many.
    for (const auto& entry : m_sequences)
        n += entry.handle ? 1 : 0;
    return n;
}

} // namespace engine
