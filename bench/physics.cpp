// One ray cast through the engine next to a bare Bullet rayTest (ClosestRayResultCallback) on an
// equivalent world: the same spheres and boxes in a dbvt broadphase, stepped alike. Rays go from the
// player's eye to a point near a target's centre, so most of them hit, as shots do; 10, 100 and 1000
// colliders. The third benchmark moves one collider before every cast, so that the engine brings
// what moved up to date first: the cost of a cast in a frame where something moved.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/world/physics/collider.h"
#include "engine/world/physics/physics_world.h"

namespace {

// Casts cycle through this many prepared rays by i % kRays, so making them costs no timed work:
// 1000 casts go round three times and then take the first 232 again.
constexpr int kRays = 256;
constexpr int kSettleFrames = 10;
// Reaches beyond every target: the farthest centre, at (30, 10, 65), is about 72 m from the eye.
constexpr float kRayLength = 200.0f;

struct Placement {
    bv::Vec3 position;
    bool sphere;
    float size;  // radius, or half the edge of a cube
};

struct Ray {
    bv::Vec3 origin;
    bv::Vec3 direction;  // unit
};

struct Scene {
    std::vector<Placement> placements;
    std::vector<Ray> rays;
};

// Targets spread over a 60 x 10 x 60 m range in front of the player, a fixed seed for all runs.
[[nodiscard]] Scene make_scene(int count) {
    // One generator feeds all the distributions in turn, so an added or reordered draw changes
    // every later placement and ray.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> x(-30.0f, 30.0f);
    std::uniform_real_distribution<float> y(0.0f, 10.0f);
    std::uniform_real_distribution<float> z(5.0f, 65.0f);
    std::uniform_real_distribution<float> size(0.3f, 1.0f);
    std::uniform_real_distribution<float> jitter(-0.4f, 0.4f);
    Scene s;
    // Even indices become spheres and odd ones cubes, so the first object is a sphere.
    for (int i = 0; i < count; ++i) s.placements.push_back({{x(rng), y(rng), z(rng)}, i % 2 == 0, size(rng)});
    const bv::Vec3 eye{0.0f, 1.7f, 0.0f};
    // Both bounds are inclusive, hence count - 1; count must be at least 1.
    std::uniform_int_distribution<int> pick(0, count - 1);
    for (int i = 0; i < kRays; ++i) {
        const Placement& p = s.placements[pick(rng)];
        // Each axis is off by at most 0.4 of the size, so the aim point is within 0.7 of it from
        // the centre (0.4 * sqrt(3)), inside a sphere as well as a cube.
        const bv::Vec3 aim = p.position + bv::Vec3(jitter(rng), jitter(rng), jitter(rng)) * p.size;
        s.rays.push_back({eye, glm::normalize(aim - eye)});
    }
    return s;
}

// The pointers in `objects` are not owned and follow the order of the placements.
struct EngineWorld {
    explicit EngineWorld(const Scene& scene) {
        for (const Placement& p : scene.placements) {
            bv::GameObject& o = engine.create_object("target");
            o.transform().set_position(p.position);
            if (p.sphere) {
                o.add_component<bv::SphereCollider>().set_radius(p.size);
            } else {
                // set_size takes the whole edge where Placement holds half: 0.5 gives a cube of
                // edge 1.0, the same as btBoxShape's half extents of 0.5 in RawWorld.
                o.add_component<bv::BoxCollider>().set_size(bv::Vec3(2.0f * p.size));
            }
            objects.push_back(&o);
        }
        for (int i = 0; i < kSettleFrames; ++i) engine.step(bv::Engine::kFixedStep);
    }
    bv::Engine engine;
    std::vector<bv::GameObject*> objects;
};

// Bullet keeps raw pointers to shapes, objects and the four parts passed to the world, so this
// struct owns them all. `world` is declared after those parts because it is built from them.
struct RawWorld {
    explicit RawWorld(const Scene& scene) {
        for (const Placement& p : scene.placements) {
            std::unique_ptr<btCollisionShape> shape;
            if (p.sphere)
                shape = std::make_unique<btSphereShape>(p.size);
            else
                shape = std::make_unique<btBoxShape>(btVector3(p.size, p.size, p.size));
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape.get());
            btTransform t;
            t.setIdentity();
            t.setOrigin(btVector3(p.position.x, p.position.y, p.position.z));
            // Set before the object is added, since the broadphase box is computed from the
            // transform at that moment.
            object->setWorldTransform(t);
            object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
            world.addCollisionObject(object.get());
            shapes.push_back(std::move(shape));
            objects.push_back(std::move(object));
        }
        // With 0 as the maximum of substeps Bullet takes one step of exactly the given time, with
        // no interpolation.
        for (int i = 0; i < kSettleFrames; ++i) world.stepSimulation(static_cast<btScalar>(bv::Engine::kFixedStep), 0);
    }
    // Runs before the members are destroyed: the vectors would otherwise free objects that the
    // world still lists and visits in its own destructor.
    ~RawWorld() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

void BM_EngineRaycast(benchmark::State& state) {
    bv::set_log_echo(false);
    const Scene scene = make_scene(static_cast<int>(state.range(0)));
    EngineWorld w(scene);
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& r = scene.rays[i++ % kRays];
        const std::optional<bv::RaycastHit> hit = bv::raycast(w.engine, r.origin, r.direction, kRayLength);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    // The share of casts that hit, from 0 to 1; comparing it with the raw benchmark's shows
    // whether both worlds answer alike.
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EngineRaycast)->Arg(10)->Arg(100)->Arg(1000);

void BM_RawBulletRayTest(benchmark::State& state) {
    const Scene scene = make_scene(static_cast<int>(state.range(0)));
    RawWorld w(scene);
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& r = scene.rays[i++ % kRays];
        const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
        const bv::Vec3 end = r.origin + r.direction * kRayLength;
        const btVector3 to(end.x, end.y, end.z);
        // A new callback for each cast, because it keeps the closest hit fraction so far and a
        // used one would reject farther hits.
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        w.world.rayTest(from, to, cb);
        hits += cb.hasHit();
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RawBulletRayTest)->Arg(10)->Arg(100)->Arg(1000);

void BM_EngineRaycastAfterAMove(benchmark::State& state) {
    bv::set_log_echo(false);
    const Scene scene = make_scene(static_cast<int>(state.range(0)));
    EngineWorld w(scene);
    bv::Transform& moving = w.objects.front()->transform();
    const bv::Vec3 home = moving.position();
    std::size_t i = 0;
    for (auto _ : state) {
        // Alternates between home and 1 cm above it, always measured from home so that the
        // collider never drifts. `i` is advanced only by the next line, so the first pass sets
        // home itself.
        moving.set_position(home + bv::Vec3(0.0f, (i & 1) ? 0.01f : 0.0f, 0.0f));
        const Ray& r = scene.rays[i++ % kRays];
        benchmark::DoNotOptimize(bv::raycast(w.engine, r.origin, r.direction, kRayLength));
    }
}
BENCHMARK(BM_EngineRaycastAfterAMove)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
