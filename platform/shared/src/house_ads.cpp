// The desktop's advertising service: interstitials are the house advertisement for the paid edition.
// Limitations: one advertisement on screen at a time; loads never fail. Depends on the engine, its
// interface module, the main-thread queue and the link opener.
#include "platform/shared/house_ads.hpp"

#include "house_ad_view.hpp"

#include "engine/engine.hpp"
#include "engine/ref.hpp"
#include "engine/ui/button.hpp"

#include <algorithm>
#include <vector>

namespace platform::shared {

namespace {

class HouseInterstitial;

} // namespace

struct HouseAdvertising::Shared {
    engine::Engine& engine;
    MainThreadQueue& queue;
    LinkOpener& links;
    HouseAdContent content;
    // The interstitial on screen: kept alive here until its closed event has gone out.
    std::shared_ptr<HouseInterstitial> shown;
    engine::Ref<engine::Object> shownRoot;
};

namespace {

class HouseInterstitial : public Interstitial, public std::enable_shared_from_this<HouseInterstitial> {
public:
    explicit HouseInterstitial(std::weak_ptr<HouseAdvertising::Shared> shared)
        : m_shared(std::move(shared)) {}

    void load(const AdRequest&) override {
        auto shared = m_shared.lock();
        if (!shared || m_state == State::Showing)
            return;
        m_state = State::Loading;
        // A later load() supersedes this one; either way the outcome waits for the next frame.
        const std::uint64_t generation = ++m_generation;
        shared->queue.post([weak = weak_from_this(), generation] {
            if (auto self = weak.lock();
                self && self->m_state == State::Loading && self->m_generation == generation)
                self->m_state = State::Loaded;
        });
    }

    bool isLoaded() const override { return m_state == State::Loaded; }

    void show() override {
        auto shared = m_shared.lock();
        if (!shared || m_state != State::Loaded || shared->shown)
            return;
        m_state = State::Showing;
        shared->shown = shared_from_this();

        const HouseAdView view = buildHouseAd(shared->engine, shared->content);
        shared->shownRoot = view.root;
        engine::Engine* engine = &shared->engine;
        const engine::Ref<engine::Object> root(view.root);
        auto closeAd = [engine, root] {
            if (engine::Object* object = root.get())
                engine->destroy(*object);
        };
        view.close->onClick.addListener(closeAd);
        if (view.store != nullptr)
            view.store->onClick.addListener([weak = m_shared, closeAd] {
                if (auto shared = weak.lock())
                    shared->links.openLink(shared->content.storeLink);
                closeAd();
            });
        view.overlay->onGone = [weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->gone();
        };
    }

private:
    enum class State { Created, Loading, Loaded, Showing, Closed };

    // The advertisement's objects are destroyed: closed, by whatever means.
    void gone() {
        if (m_state != State::Showing)
            return;
        m_state = State::Closed;
        auto shared = m_shared.lock();
        if (!shared)
            return;
        std::shared_ptr<HouseInterstitial> self = shared_from_this();
        shared->shown.reset();
        shared->shownRoot.reset();
        // The task holds the interstitial until the event is out, whoever else lets go of it.
        shared->queue.post([self] { self->closed().invoke(); });
    }

    std::weak_ptr<HouseAdvertising::Shared> m_shared;
    State m_state = State::Created;
    std::uint64_t m_generation = 0;
};

} // namespace

HouseAdvertising::HouseAdvertising(engine::Engine& engine, MainThreadQueue& queue, LinkOpener& links,
                                   HouseAdContent content)
    : m_shared(std::make_shared<Shared>(Shared{engine, queue, links, std::move(content), nullptr, {}})) {}

HouseAdvertising::~HouseAdvertising() = default;

void HouseAdvertising::initialize(std::function<void()> onComplete) {
    m_shared->queue.post([onComplete = std::move(onComplete)] {
        if (onComplete)
            onComplete();
    });
}

std::shared_ptr<Interstitial> HouseAdvertising::createInterstitial(std::string_view) {
    // Every unit identifier gets the same house advertisement.
    return std::make_shared<HouseInterstitial>(m_shared);
}

engine::Object* HouseAdvertising::shownAdvertisement() const {
    return m_shared->shownRoot.get();
}

void HouseAdvertising::closeShown() {
    if (engine::Object* root = m_shared->shownRoot.get())
        m_shared->engine.destroy(*root);
}

} // namespace platform::shared
