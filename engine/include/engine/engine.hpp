#pragma once

#include "engine/behaviour.hpp"
#include "engine/event.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/sequence.hpp"
#include "engine/store.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class Camera;
class Ticking;

namespace detail {
// One per service type; only its address is used, as the type's key.
template <class T> inline constexpr char kServiceKey = 0;
} // namespace detail

/// Builds a scene's objects; registered by name.
using SceneBuilder = std::function<void(Engine&)>;

/// The engine: owns every object, runs the frame, loads scenes. Deterministic: time advances only by
/// the steps given to step(); nothing reads the wall clock. Main thread only; a backend hands work from
/// its worker threads to the main thread before calling step().
///
/// One step(dt) is one frame, in this order:
///  1. input: the backend has written input() before the call;
///  2. physics: every fixed step (kPhysicsStep) now due, each onPhysicsStep of started behaviours,
///     then rigid-body integration, then onTriggerStay for every overlap (at most
///     kMaxPhysicsStepsPerFrame steps; a longer backlog is dropped);
///  3. start: onStart of behaviours that are due;
///  4. frame: onFrame of every started, enabled behaviour on an active object, in creation order;
///     then the Ticking components (animation, audio) advance by dt;
///  5. sequences: those whose wait is over resume, in the order they were started;
///  6. scene load: a load requested during the frame replaces the scene;
///  7. render: after step() returns, the backend draws objects().
/// Destruction is deferred: destroy() marks at once (Refs read null, finding skips the object) and the
/// object is freed, with onDestroy, at the end of the current phase.
class Engine {
public:
    /// Seconds per physics step.
    static constexpr float kPhysicsStep = 0.02f;
    static constexpr int kMaxPhysicsStepsPerFrame = 8;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Runs one frame of `dt` seconds (non-negative). Not re-entrant.
    void step(float dt);

    /// Seconds since the engine started, advanced at the start of each step.
    float time() const { return static_cast<float>(m_micros) * 1e-6f; }
    /// The engine clock in whole microseconds; sequence waits compare it, so they do not drift.
    std::int64_t timeMicros() const { return m_micros; }
    /// The current frame's time step in seconds; kPhysicsStep during a physics step.
    float deltaTime() const { return m_inPhysicsStep ? kPhysicsStep : m_deltaTime; }
    /// Frames stepped so far; the first step is frame 1.
    std::uint64_t frameCount() const { return m_frame; }

    /// A new object, last in creation order, in the active scene.
    Object& createObject(ObjectDef def);
    Object& createObject(std::string_view name) { return createObject(ObjectDef{.name = std::string(name)}); }
    /// Copies `original` with its children and components under `parent` (a root when null). The copy
    /// keeps the original's local placement, names, tags and active flags; its behaviours are created
    /// before clone returns. Component fields are copied as they are, references included.
    Object& clone(const Object& original, Object* parent = nullptr);
    /// Like clone, then placed at a world position and rotation.
    Object& clone(const Object& original, Object* parent, const Vec3& position, const Quat& rotation);
    /// Marks the object and its children for destruction at the next safe point.
    void destroy(Object& object);
    /// The object's root and everything under it survive scene loads.
    void keepAcrossScenes(Object& object);

    /// First active object with this name, in creation order; null if none.
    Object* find(std::string_view name) const;
    /// First active object with this tag.
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    /// First component of type T on an active object, in creation order of the objects.
    template <class T> T* findFirst() const {
        for (Object* o : m_objects)
            if (o->isActiveInTree() && !o->destroyed())
                if (T* c = o->getComponent<T>())
                    return c;
        return nullptr;
    }
    template <class T> std::vector<T*> findAll() const {
        std::vector<T*> found;
        findAll(found);
        return found;
    }
    /// The same into a vector the caller keeps, cleared first: no allocation once it has grown.
    template <class T> void findAll(std::vector<T*>& found) const {
        found.clear();
        for (Object* o : m_objects)
            if (o->isActiveInTree() && !o->destroyed())
                o->eachComponent<T>([&found](T& c) { found.push_back(&c); });
    }
    /// Every object, active or not, in creation order; for a renderer. Only destroyed objects of the
    /// current phase are in it and flagged; between frames there are none.
    const std::vector<Object*>& objects() const { return m_objects; }

    /// Registers or replaces a scene builder.
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const { return m_scenes.find(name) != m_scenes.end(); }
    /// Requests a load: at the end of the current frame, or at the start of the next step when called
    /// between frames. The last request wins. An unregistered name is logged at error level and the
    /// current scene stays.
    void load(std::string_view name);
    /// Empty before the first load.
    const std::string& activeSceneName() const { return m_activeScene; }
    /// Raised after a load has built the new scene and created its behaviours: (previous, new) names.
    Event<const std::string&, const std::string&>& sceneChanged() { return m_sceneChanged; }

    Physics& physics() { return m_physics; }
    const Physics& physics() const { return m_physics; }
    Log& log() { return m_log; }
    Input& input() { return m_input; }
    /// The engine's key-value store: a MemoryStore unless a backend supplied its own.
    KeyValueStore& store() { return *m_store; }
    /// `store` must outlive the engine; null restores the memory store.
    void setStore(KeyValueStore* store) { m_store = store ? store : &m_memoryStore; }

    /// This engine's own instance of a module's state (the interface's text layout and its clip
    /// rects, say), default-constructed on first use and destroyed with the engine: two engines
    /// share none of it.
    template <class T> T& service() {
        const void* key = &detail::kServiceKey<T>;
        for (const auto& [k, instance] : m_services)
            if (k == key)
                return *static_cast<T*>(instance.get());
        auto instance = std::make_shared<T>();
        T& made = *instance;
        m_services.emplace_back(key, std::move(instance));
        return made;
    }

    /// Ambient light of the scene; reset to kDefaultAmbient by every load.
    const Colour& ambientLight() const { return m_ambientLight; }
    void setAmbientLight(const Colour& colour) { m_ambientLight = colour; }
    static constexpr Colour kDefaultAmbient{0.2f, 0.2f, 0.2f, 1.0f};

    /// The first enabled camera on an active object tagged Camera::kViewCameraTag, or null.
    Camera* viewCamera() const;

    /// Sequences of all behaviours that have not ended.
    std::size_t runningSequences() const;

private:
    friend class Object;
    friend class Behaviour;
    friend detail::Handle detail::handleOf(const Object&);
    friend class Transform;
    friend struct SecondsWait;
    friend struct NextFrameWait;
    friend void detail::waitForOperation(Sequence::Handle, std::shared_ptr<const detail::OperationStateBase>);

    struct SequenceEntry {
        Sequence::Handle handle;
        Behaviour* owner;
    };
    struct TickEntry {
        Component* component;
        Ticking* ticking;
    };

    void componentAttached(Component& component);
    void objectActivated(Object& object);
    void requestCreate(Behaviour& behaviour);
    void create(Behaviour& behaviour);
    void beginBatch() { ++m_batchDepth; }
    void endBatch();
    Object& copyTree(const Object& original, Object* parent);
    void markDestroyed(Object& object);
    void flushDestroyed();
    void performLoad(const std::string& name);

    void physicsStep();
    void runStarts();
    void runFrames();
    void runTicks();
    void runSequences();
    void startSequence(Behaviour& owner, Sequence sequence);
    void stopSequences(Behaviour& owner);
    // Runs one step; ends the sequence when it returns, throws or was stopped meanwhile.
    void resume(Sequence::Handle handle, Behaviour& owner);
    bool waitOver(const detail::SequenceWait& wait) const;

    template <class F> void guarded(const char* hook, F&& call);

    std::shared_ptr<detail::ObjectTable> m_table;
    std::vector<std::unique_ptr<Object>> m_slots;
    std::vector<std::uint32_t> m_freeSlots;
    std::vector<Object*> m_objects;
    std::vector<Object*> m_doomed;
    std::vector<Behaviour*> m_behaviours;
    std::vector<Behaviour*> m_pendingStart;
    std::vector<Behaviour*> m_pendingCreate;
    std::vector<SequenceEntry> m_sequences;
    std::vector<TickEntry> m_ticking;
    std::vector<Camera*> m_cameras;
    std::vector<std::pair<Collider*, Collider*>> m_overlaps;
    int m_batchDepth = 0;
    std::vector<std::pair<Sequence::Handle, bool>> m_running; // running steps, innermost last; stopped?

    std::map<std::string, SceneBuilder, std::less<>> m_scenes;
    std::optional<std::string> m_pendingLoad;
    std::string m_activeScene;
    Event<const std::string&, const std::string&> m_sceneChanged;

    std::int64_t m_micros = 0;
    std::int64_t m_physicsBacklog = 0;
    float m_deltaTime = 0.0f;
    std::uint64_t m_frame = 0;
    bool m_inStep = false;
    bool m_inPhysicsStep = false;

    Physics m_physics;
    Log m_log;
    Input m_input;
    MemoryStore m_memoryStore;
    KeyValueStore* m_store = &m_memoryStore;
    Colour m_ambientLight = kDefaultAmbient;
    // Components are freed in the destructor's body, so each lives as long as the services it uses.
    // A handful at most, and looked up while drawing: a list beats a map.
    std::vector<std::pair<const void*, std::shared_ptr<void>>> m_services;
};

} // namespace engine
