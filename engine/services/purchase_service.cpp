#include "engine/services/purchase_service.h"

#include "engine/core/engine.h"
#include "engine/core/trace.h"

namespace bv {

std::unique_ptr<PurchaseService> PurchaseService::make_default() { return std::make_unique<PurchaseService>(); }

void PurchaseService::request(std::string product, Done done) {
    record("request", product);
    pending_.push_back({std::move(product), std::move(done)});
}

bool PurchaseService::report(std::string_view product, bool completed) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->product != product) continue;
        // Taken off the list before the callback runs, so a callback that asks again is a new
        // request and this one can never be settled twice.
        Pending settled = std::move(*it);
        pending_.erase(it);
        record(completed ? "completed" : "failed", settled.product);
        if (settled.done) settled.done(completed);
        return true;
    }
    record("unknown", product);
    return false;
}

void PurchaseService::record(std::string_view call, std::string_view product) {
    if (!engine_) return;
    OrderedJson fields = {{"call", call}, {"product", product}};
    engine_->trace().emit("purchase", fields);
}

PurchaseService& purchases(Engine& engine) {
    PurchaseService& service = engine.services().get<PurchaseService>();
    service.attach(engine);
    return service;
}

}  // namespace bv
