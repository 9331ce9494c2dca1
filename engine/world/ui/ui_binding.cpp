/*
 * Loads, saves and runs the handlers that widgets carry. Reading checks as much as it can without
 * the target's components: the required keys, and the operation when a type is named. The rest is
 * settled in invoke_bindings(), which resolves the target and the answering component afresh on
 * each call, and logs and skips a handler that cannot run.
 */
#include "engine/world/ui/ui_binding.h"

#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace bv {

namespace {

[[nodiscard]] Arg arg_from_json(const Json& j) {
    // Null gives an argument of kind none, which makes invoke_bindings pass the widget's own
    // value.
    if (j.is_null()) return {};
    if (j.is_boolean()) return Arg(j.get<bool>());
    // is_number() accepts integers too, so this test has to come first: 3 loads as an int, 3.0 as
    // a float.
    if (j.is_number_integer()) return Arg(j.get<int>());
    if (j.is_number()) return Arg(j.get<float>());
    if (j.is_string()) return Arg(j.get<std::string>());
    if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number())
        return Arg(Vec3{j[0].get<float>(), j[1].get<float>(), j[2].get<float>()});
    throw ContentError("'arg': expected an int, number, bool, string or 3-vector, got " + json_type_name(j));
}

[[nodiscard]] Json arg_to_json(const Arg& arg) {
    switch (arg.kind()) {
        case ArgKind::int_: return arg.as_int();
        case ArgKind::float_: return arg.as_float();
        case ArgKind::bool_: return arg.as_bool();
        case ArgKind::string: return arg.as_string();
        case ArgKind::vec3: return Codec<Vec3>::write(arg.as_vec3());
        // The same {"object": "@/path"} form that read() accepts. An object that is gone is
        // written as null, which reads back as no argument.
        case ArgKind::object: return arg.as_object() ? Json{{"object", "@" + arg.as_object()->path()}} : Json(nullptr);
        case ArgKind::none: break;
    }
    return nullptr;
}

// Returns the first component, in the target's own order, that has a handler for the operation; a
// named type narrows the search to components of exactly that type name. Null when none answers.
[[nodiscard]] Component* find_answering(const GameObject& target, const UiBinding& b, MessageId op) {
    for (Component* c : target.get_components<Component>()) {
        if (!b.type.empty() && c->type().name() != b.type) continue;
        if (c->type().handler(op)) return c;
    }
    return nullptr;
}

}  // namespace

void Codec<UiBinding>::read(const Json& j, UiBinding& v, LoadContext& ctx) {
    if (!j.is_object()) throw ContentError("expected a handler object, got " + json_type_name(j));
    // Filled apart from v and moved over at the end, so a handler that fails a check leaves v as
    // it was.
    UiBinding out;
    // Records that the key was present; whether the object still exists is tested at each call.
    bool has_target = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        try {
            if (key == "target") {
                Codec<Ref<GameObject>>::read(it.value(), out.target, ctx);
                has_target = true;
            } else if (key == "type") {
                Codec<std::string>::read(it.value(), out.type, ctx);
            } else if (key == "operation") {
                Codec<std::string>::read(it.value(), out.operation, ctx);
            } else if (key == "arg") {
                // {"object": "@/path"}: an object argument (a toggle passing its own button).
                if (it.value().is_object() && it.value().size() == 1 && it.value().contains("object")) {
                    Ref<GameObject> object;
                    Codec<Ref<GameObject>>::read(it.value()["object"], object, ctx);
                    out.arg = Arg(object);
                } else {
                    out.arg = arg_from_json(it.value());
                }
            } else {
                throw ContentError("a handler has no such key");
            }
        } catch (const ContentError& e) {
            // Puts the key in front of the message, so the error shows which part of the handler
            // failed.
            throw ContentError("'" + key + "': " + e.what());
        }
    }
    // Checked after the loop because the keys may come in any order.
    if (!has_target) throw ContentError("a handler needs a \"target\"");
    if (out.operation.empty()) throw ContentError("a handler needs an \"operation\"");
    // The component type, when named, is checked now so a typo fails at load, not at the press.
    if (out.type == UiBinding::kObjectType) {
        if (out.operation != "set_active") throw ContentError("'operation': GameObject offers only \"set_active\"");
        if (out.arg.kind() != ArgKind::bool_) throw ContentError("'arg': set_active takes a bool");
    } else if (!out.type.empty()) {
        const TypeInfo* info = TypeRegistry::instance().find(out.type);
        if (!info) throw ContentError("'type': no component type \"" + out.type + "\"");
        // Possible only with a named type. Without one, an operation nobody answers shows up as a
        // warning when the handler runs.
        if (!info->handler(MessageId(out.operation)))
            throw ContentError("'operation': " + out.type + " offers no operation \"" + out.operation + "\"");
    }
    v = std::move(out);
}

Json Codec<UiBinding>::write(const UiBinding& v) {
    Json out = Json::object();
    out["target"] = Codec<Ref<GameObject>>::write(v.target);
    // An empty type and a missing argument are left out, since read() gives the same defaults when
    // the keys are absent.
    if (!v.type.empty()) out["type"] = v.type;
    out["operation"] = v.operation;
    if (!v.arg.is_none()) out["arg"] = arg_to_json(v.arg);
    return out;
}

void invoke_bindings(const std::vector<UiBinding>& bindings, const GameObject& source, const Arg& value) {
    // Copied: a handler may change the widget (rebinding it, loading a scene) while this runs.
    const std::vector<UiBinding> calls = bindings;
    for (const UiBinding& b : calls) {
        // Resolved inside the loop because an earlier handler in the list may have destroyed this
        // target.
        GameObject* target = b.target.get();
        if (!target) {
            log_warning(source.path() + ": handler '" + b.operation + "' has no target (destroyed or never set)");
            continue;
        }
        // A slider moved to 0.5 passes 0.5 to a handler without an argument, but 3 to one authored
        // with 3.
        const Arg& arg = b.arg.is_none() ? value : b.arg;
        if (b.type == UiBinding::kObjectType) {
            // Tested again here because a binding built in code has not been through read().
            if (b.operation == "set_active" && arg.kind() == ArgKind::bool_) {
                // Switching an object does not go through Engine::call, so this branch emits its
                // own trace record.
                source.engine().trace().emit(
                    "message",
                    {{"from", source.path()}, {"to", target->path()}, {"name", b.operation}, {"arg", arg.as_bool()}});
                target->set_active(arg.as_bool());
            } else {
                log_warning(source.path() + ": GameObject handler '" + b.operation + "' is not set_active with a bool");
            }
            continue;
        }
        const MessageId op(b.operation);
        Component* c = find_answering(*target, b, op);
        if (!c) {
            log_warning(source.path() + ": " + target->path() + " has no " + (b.type.empty() ? "component" : b.type) +
                        " answering '" + b.operation + "'");
            continue;
        }
        source.engine().call(*c, op, arg, &source);
    }
}

}  // namespace bv
