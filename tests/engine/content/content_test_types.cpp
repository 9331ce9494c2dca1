/*
 * Gives content tests their component types, a small asset loader and a common starting state.
 * Linker writes what it sees on waking to the log at Probe::events(), which is reached through a
 * static call and so is not tied to one engine. use_test_content registers the types and empties
 * that log, so call it before reading content that names them and before events a test wants to
 * see.
 */
#include "engine/content/content_test_types.h"

#include <fstream>
#include <sstream>

#include "engine/core/engine.h"

namespace bv::test {

BV_DEFINE_COMPONENT(Linker)

void Linker::describe(Describe<Linker>& d) {
    d.field("label", &Linker::label);
    d.field("seek_tag", &Linker::seek_tag);
    d.field("target", &Linker::target);
    d.field("probe", &Linker::probe);
    d.field("spawn", &Linker::spawn);
    d.field("jingle", &Linker::jingle);
}

void Linker::awake() {
    if (seek_tag.empty()) {
        Probe::events().push_back(label + ":awake");
        return;
    }
    // "+probe" when the found object already carries its Probe, even one listed after this.
    GameObject* found = engine().find_with_tag(seek_tag);
    std::string seen = found ? found->path() + (found->get_component<Probe>() ? "+probe" : "") : "none";
    Probe::events().push_back(label + ":awake:" + seen);
}

BV_DEFINE_COMPONENT(LazyHolder)

void LazyHolder::describe(Describe<LazyHolder>& d) { d.field("later", &LazyHolder::later); }

Content& use_test_content(Engine& engine) {
    TypeRegistry::instance().add<Probe>();
    TypeRegistry::instance().add<Linker>();
    TypeRegistry::instance().add<LazyHolder>();
    Probe::events().clear();
    Content& content = engine.services().get<Content>();
    content.add_root(std::filesystem::path(BV_SOURCE_DIR) / "tests" / "content");
    return content;
}

Content::AssetLoader jingle_loader(int* calls) {
    return [calls](Content& content, std::string_view name) -> std::shared_ptr<const void> {
        // Counted before the lookup, so a name without a file adds one too, just before the throw.
        ++*calls;
        std::filesystem::path file = content.find_file("jingles/" + std::string(name) + ".txt");
        if (file.empty()) throw ContentError("jingles/" + std::string(name) + ".txt: no such file");
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        auto jingle = std::make_shared<Jingle>();
        jingle->text = text.str();
        return jingle;
    };
}

}  // namespace bv::test
