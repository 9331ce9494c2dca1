// An asset that content names but the game loads only when it first asks for it: the level list
// names ninety environments while a run plays one of them. When the content is read, the
// reference is checked (its form, a plain name, a known kind, and for templates that the file is
// there); the asset is parsed and checked on first use, then kept and shared by every copy of the
// reference. A file refused at that point is logged once and the reference gives nothing.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/content/content.h"
#include "engine/core/codec.h"

namespace bv {

// The state behind a LazyAsset, without its type.
class DeferredAsset {
public:
    // Loaded later from `content`, which is not kept alive by the reference.
    DeferredAsset(std::weak_ptr<Content> content, std::string kind, std::string name);
    // Already there (a context that loads at once, or an asset the content had cached).
    DeferredAsset(std::shared_ptr<const void> asset, std::string kind, std::string name);

    [[nodiscard]] const std::string& kind() const { return kind_; }
    [[nodiscard]] const std::string& name() const { return name_; }

    // The asset; the first call loads it. A refused file throws ContentError, on this and every
    // later call, without being read again.
    [[nodiscard]] std::shared_ptr<const void> load();
    // As load(), but a refusal is logged the first time and gives null.
    [[nodiscard]] std::shared_ptr<const void> load_or_log();
    // Whether a load has been tried (or was not needed).
    [[nodiscard]] bool resolved() const;

private:
    mutable std::mutex mutex_;
    std::weak_ptr<Content> content_;
    std::string kind_;
    std::string name_;
    std::shared_ptr<const void> asset_;
    std::string error_;
    bool resolved_ = false;
    bool logged_ = false;
};

// A reference to an asset of `content` that is loaded on its first use. The name and the kind
// are checked now, and for a template that its file is there; throws ContentError.
[[nodiscard]] std::shared_ptr<DeferredAsset> defer_asset(Content& content, std::string_view kind,
                                                         std::string_view name);

// A LoadContext that can hand codecs the content service it reads for.
class ContentLoadContext : public LoadContext {
public:
    [[nodiscard]] virtual Content& content() = 0;
};

template <class A>
class LazyAsset {
public:
    LazyAsset() = default;
    explicit LazyAsset(std::shared_ptr<DeferredAsset> state) : state_(std::move(state)) {}

    // Whether the reference names an asset (which may still be refused when loaded).
    explicit operator bool() const { return state_ != nullptr; }
    [[nodiscard]] const std::string& name() const {
        static const std::string none;
        return state_ ? state_->name() : none;
    }
    // The asset, loaded on first use. Throws ContentError when its file is refused.
    [[nodiscard]] std::shared_ptr<const A> load() const {
        if (!state_) return nullptr;
        return std::static_pointer_cast<const A>(state_->load());
    }
    // The asset, or null when nothing is named or its file is refused (logged once).
    [[nodiscard]] const A* get() const {
        if (!state_) return nullptr;
        return static_cast<const A*>(state_->load_or_log().get());
    }
    [[nodiscard]] bool resolved() const { return !state_ || state_->resolved(); }

private:
    std::shared_ptr<DeferredAsset> state_;
};

template <class A>
struct Codec<LazyAsset<A>> {
    static void read(const Json& j, LazyAsset<A>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v = {};
            return;
        }
        const std::string prefix = std::string("@") + A::kAssetKind + ":";
        if (!j.is_string() || j.get_ref<const std::string&>().rfind(prefix, 0) != 0)
            throw ContentError("expected a reference \"" + prefix + "NAME\", got " + json_excerpt(j));
        const std::string name = j.get_ref<const std::string&>().substr(prefix.size());
        if (auto* content = dynamic_cast<ContentLoadContext*>(&ctx)) {
            v = LazyAsset<A>(defer_asset(content->content(), A::kAssetKind, name));
            return;
        }
        // A context without a content service can only load at once.
        v = LazyAsset<A>(std::make_shared<DeferredAsset>(ctx.resolve_asset(A::kAssetKind, name), A::kAssetKind, name));
    }
    static Json write(const LazyAsset<A>& v) {
        if (!v) return nullptr;
        return std::string("@") + A::kAssetKind + ":" + v.name();
    }
};

}  // namespace bv
