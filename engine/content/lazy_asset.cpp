/*
 * Checks a named asset reference as it is read and puts off loading the asset itself.
 * defer_asset() turns a reference that passes into shared state; load() makes one attempt under
 * the mutex and keeps the outcome, asset or error text, for later callers. load_or_log() turns
 * that kept error into a single log line and null.
 */
#include "engine/content/lazy_asset.h"

#include "engine/core/log.h"

namespace bv {

std::shared_ptr<DeferredAsset> defer_asset(Content& content, std::string_view kind, std::string_view name) {
    const std::string reference = "@" + std::string(kind) + ":" + std::string(name);
    if (!Content::is_plain_name(name))
        throw ContentError("bad " + excerpt(kind) + " name \"" + excerpt(name) +
                           "\": names use letters, digits, '_', '-', '.' and '/' between folders, "
                           "without \"..\" or a leading '/'");
    if (!content.has_asset_kind(kind))
        throw ContentError("no loader for assets of kind '" + excerpt(kind) + "' (" + excerpt(reference) + ")");
    if (kind == Template::kAssetKind) {
        const std::string relative = "templates/" + std::string(name) + ".json";
        if (content.find_file(relative).empty())
            throw ContentError(relative + ": no such file under the content roots");
    }
    return std::make_shared<DeferredAsset>(content.weak_from_this(), std::string(kind), std::string(name));
}

DeferredAsset::DeferredAsset(std::weak_ptr<Content> content, std::string kind, std::string name)
    : content_(std::move(content)), kind_(std::move(kind)), name_(std::move(name)) {}

// Resolved from the start, so load() returns the asset without consulting the empty content_.
DeferredAsset::DeferredAsset(std::shared_ptr<const void> asset, std::string kind, std::string name)
    : kind_(std::move(kind)), name_(std::move(name)), asset_(std::move(asset)), resolved_(true) {}

std::shared_ptr<const void> DeferredAsset::load() {
    std::lock_guard lock(mutex_);
    if (!resolved_) {
        // Set before the attempt, so one that throws also counts as made.
        resolved_ = true;
        try {
            std::shared_ptr<Content> content = content_.lock();
            if (!content) throw ContentError("@" + kind_ + ":" + name_ + ": the content that named it is gone");
            asset_ = content->load_asset(kind_, name_);
        } catch (const std::exception& e) {
            error_ = e.what();
        }
        content_.reset();
    }
    // Any std::exception from the attempt comes out as ContentError, the one type load_or_log()
    // catches.
    if (!error_.empty()) throw ContentError(error_);
    return asset_;
}

std::shared_ptr<const void> DeferredAsset::load_or_log() {
    try {
        return load();
    } catch (const ContentError& e) {
        // load() released the mutex as its exception left, so taking it again here does not
        // deadlock.
        std::lock_guard lock(mutex_);
        if (!logged_) log_error(e.what());
        logged_ = true;
        return nullptr;
    }
}

bool DeferredAsset::resolved() const {
    std::lock_guard lock(mutex_);
    return resolved_;
}

}  // namespace bv
