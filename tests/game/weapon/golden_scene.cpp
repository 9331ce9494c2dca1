/*
 * Opens the golden range, copies templates into it and filters traced messages by receiver.
 * fire_golden builds on spawn and needs an opened range, since it looks up the board and muzzle
 * there.
 */
#include "game/weapon/golden_scene.h"

#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/describe.h"
#include "support/probe.h"

namespace game::test {

GoldenRange::GoldenRange() { bv::TypeRegistry::instance().add<bv::test::Probe>(); }

void GoldenRange::open(int level) {
    load(level, "golden_range");
    step();
}

bv::GameObject& GoldenRange::spawn(std::string_view template_name, const bv::Vec3& at) {
    auto tpl = engine.services().get<bv::Content>().load_template(template_name);
    return bv::instantiate(engine, *tpl, at, bv::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

bv::GameObject& GoldenRange::fire_golden(int score, std::string_view template_name) {
    bv::GameObject& board = object("/Board");
    bv::GameObject& bullet = spawn(template_name, object("/Muzzle").transform().position());
    // The three messages go out before the bullet's first frame, where its flight starts, so
    // target, board and score are already set.
    engine.send(bullet, "set_final_target", board.transform().position());
    engine.send(bullet, "set_final_gb", &board);
    engine.send(bullet, "set_final_score", score);
    return bullet;
}

std::vector<bv::Json> GoldenRange::messages_to(std::string_view name, std::string_view path) {
    std::vector<bv::Json> out;
    // A line without a receiver reads as an empty string and so matches no object path.
    for (bv::Json& line : messages(name))
        if (line.value("to", "") == path) out.push_back(std::move(line));
    return out;
}

}  // namespace game::test
