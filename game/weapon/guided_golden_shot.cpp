#include "game/weapon/guided_golden_shot.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/world/scene/camera.h"
#include "game/weapon/FPSController.h"
#include "game/weapon/Gun.h"
#include "game/weapon/MouseLook.h"
#include "game/weapon/golden_effect_controller.h"

namespace game {

bool guided_golden_shot::is_auto_shot = false;

namespace {

// A guided shot cut short (its object switched off, the level left in the middle of it) must not
// leave the next board hit of the run scored as a centre hit, nor the player without the look.
class unfinished_shot {
public:
    unfinished_shot() = default;
    unfinished_shot(const unfinished_shot&) = delete;
    unfinished_shot& operator=(const unfinished_shot&) = delete;
    ~unfinished_shot() {
        if (finished) return;
        guided_golden_shot::is_auto_shot = false;
        if (MouseLook* l = look.get()) l->set_enabled(true);
        if (FPSController* r = rig.get()) r->set_enabled(true);
    }

    bv::Ref<MouseLook> look;
    bv::Ref<FPSController> rig;
    bool finished = false;
};

}  // namespace

BV_DEFINE_COMPONENT(guided_golden_shot)

void guided_golden_shot::describe(bv::Describe<guided_golden_shot>& d) {
    d.field("objs_to_disable", &guided_golden_shot::objs_to_disable);
    d.static_field("is_auto_shot", &guided_golden_shot::is_auto_shot);
    d.field("player", &guided_golden_shot::player);
    d.message<&guided_golden_shot::play_golden_shot>("play_golden_shot");
    d.message<&guided_golden_shot::disable_all>("disable_all");
    d.message<&guided_golden_shot::enable_all>("enable_all");
}

void guided_golden_shot::start() {
    if (bv::GameObject* p = engine().find_with_tag("Player")) player = p;
}

void guided_golden_shot::play_golden_shot() {
    disable_all();
    bv::GameObject* target = obj_to_shot();
    // Without a target the controls stay hidden: nothing is fired and nothing gives them back.
    if (!target) return;
    is_auto_shot = true;
    start_routine(auto_action(target));
}

bv::GameObject* guided_golden_shot::obj_to_shot() {
    const bv::GameObject* from = player.get();
    if (!from) return nullptr;
    const bv::Vec3 origin = from->transform().position();
    const bv::Vec3 view = from->transform().forward();
    bv::GameObject* best = nullptr;
    float best_angle = kNoAngle;
    for (bv::GameObject* head : engine().find_all_with_tag("head")) {
        const float angle = bv::angle_between(head->transform().position() - origin, view);
        // Strictly smaller: of two heads at the same angle the one found first stays.
        if (angle < best_angle) {
            best_angle = angle;
            best = head;
        }
    }
    return best;
}

void guided_golden_shot::disable_all() { set_shown_all(false); }

void guided_golden_shot::enable_all() { set_shown_all(true); }

void guided_golden_shot::set_shown_all(bool shown) {
    for (const bv::Ref<bv::GameObject>& o : objs_to_disable) {
        if (bv::GameObject* obj = o.get())
            obj->set_active(shown);
        else
            bv::log_error("guided_golden_shot Error : Obj not found");
    }
}

bv::Routine guided_golden_shot::auto_action(bv::Ref<bv::GameObject> target) {
    unfinished_shot shot;
    co_await bv::seconds(0.1);

    if (bv::GameObject* p = player.get()) {
        shot.look = p->get_component<MouseLook>();
        shot.rig = p->get_component<FPSController>();
    }
    if (MouseLook* l = shot.look.get()) l->set_enabled(false);
    if (FPSController* r = shot.rig.get()) r->set_enabled(false);
    co_await bv::next_frame();

    if (const bv::GameObject* t = target.get())
        if (bv::Camera* view = bv::main_camera(engine())) view->transform().look_at(t->transform().position());
    co_await bv::seconds(0.15);

    // "zoom_pressed" toggles the scope, so the shot remembers whether it raised it itself.
    const bool raised = !Gun::Zooming;
    if (raised)
        if (bv::GameObject* p = player.get()) send_to(*p, "zoom_pressed");
    co_await bv::seconds(0.15);

    enable_all();
    if (bv::GameObject* gun = engine().find_with_tag("gun")) send_to(*gun, "this_is_golden_shot");
    if (bv::GameObject* p = player.get()) send_to(*p, "shoot_pressed");
    if (MouseLook* l = shot.look.get()) l->set_enabled(true);
    if (FPSController* r = shot.rig.get()) r->set_enabled(true);
    co_await bv::seconds(0.2);

    // A golden bullet in flight lowers the scope when it lands (finish_zoom). Otherwise (a shot
    // refused during the bolt, or one that hit no board) the scope it raised comes down again,
    // or every later aim would find the toggle the wrong way round.
    if (raised && Gun::Zooming && !golden_effect_controller::is_golden_bullet)
        if (bv::GameObject* p = player.get()) send_to(*p, "zoom_pressed");
    is_auto_shot = false;
    shot.finished = true;
}

}  // namespace game
