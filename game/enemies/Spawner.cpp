/*
 * Checks every frame whether a copy is due: a template must be set, the tagged population must be
 * below the limit and the interval must have passed. Each drop then restarts the interval by
 * storing the current time in timeSpawnTemp.
 */
#include "game/enemies/Spawner.h"

#include <string>

#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/world/scene/mesh_renderer.h"
#include "game/enemies/enemy_spawner.h"

namespace game {

BV_DEFINE_COMPONENT(Spawner)

void Spawner::describe(bv::Describe<Spawner>& d) {
    d.field("parent", &Spawner::parent);
    d.field("ObjectSpawn", &Spawner::ObjectSpawn);
    d.field("timeSpawnTemp", &Spawner::timeSpawnTemp);
    d.field("TimeSpawn", &Spawner::TimeSpawn);
    d.field("ObjectCount", &Spawner::ObjectCount);
    d.field("Radiun", &Spawner::Radiun);
}

void Spawner::start() {
    if (bv::MeshRenderer* marker = get_component<bv::MeshRenderer>()) marker->set_enabled(false);
}

void Spawner::update() {
    const bv::Template* what = ObjectSpawn.get();
    if (!what) return;
    // Counts everything with the tag, not just this spawner's own copies, so several spawners
    // share the population. A limit of 0, the default, spawns nothing.
    if (static_cast<float>(count_tagged(engine(), "Enemy")) >= ObjectCount) return;
    // Game time: nothing drops while the level is paused or waits on its start panel.
    if (time() < static_cast<double>(timeSpawnTemp) + TimeSpawn) return;
    if (Radiun <= 0) {
        // This path does not restart the interval, so it is reached again every frame; the flag
        // keeps the warning to one.
        if (!refusal_logged_) {
            refusal_logged_ = true;
            bv::log_warning("Spawner: " + game_object().path() + ": Radiun " + std::to_string(Radiun) +
                            " leaves no spot to drop at; nothing is spawned");
        }
        return;
    }
    // Offsets are whole units over a square, not a circle: a Radiun of 10 gives -10 to 9 on x and
    // z.
    const bv::Vec3 at =
        transform().position() + bv::Vec3(static_cast<float>(random_int(-Radiun, Radiun - 1)), kDropHeight,
                                          static_cast<float>(random_int(-Radiun, Radiun - 1)));
    bv::GameObject& copy = bv::instantiate(engine(), *what, at, bv::Quat{1.0f, 0.0f, 0.0f, 0.0f});
    if (bv::GameObject* p = parent.get()) copy.set_parent(p);
    // One draw serves all three axes, so the copy keeps its proportions.
    const float s = static_cast<float>(random_int(kSmallest, kLargest));
    copy.transform().set_local_scale({s, s, s});
    timeSpawnTemp = static_cast<float>(time());
}

}  // namespace game
