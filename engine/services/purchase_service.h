// The platform's in-app purchases, reached with purchases(engine): the game asks for a product
// and hears back once, when the platform reports the sale completed or failed. The desktop has
// no payment platform, so the default facade records each request (trace kind "purchase") and
// leaves it pending for good; only report() (a platform binding, or a test) settles one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bv {

class Engine;

class PurchaseService {
public:
    // completed: the platform took the payment for `product`.
    using Done = std::function<void(bool completed)>;

    virtual ~PurchaseService() = default;

    // Asks the platform to sell one `product`. `done` fires at most once, from report(); a
    // request nobody settles never fires it.
    virtual void request(std::string product, Done done);

    // What the platform says about the oldest pending request for `product`: completed or not.
    // False when no request for it is pending (a report for nothing grants nothing).
    bool report(std::string_view product, bool completed);

    [[nodiscard]] std::size_t pending() const { return pending_.size(); }

    // Done by purchases(engine) before every use: the trace.
    void attach(Engine& engine) { engine_ = &engine; }

    // The desktop default: records, never completes by itself.
    static std::unique_ptr<PurchaseService> make_default();

protected:
    void record(std::string_view call, std::string_view product);

    Engine* engine_ = nullptr;

private:
    struct Pending {
        std::string product;
        Done done;
    };
    std::vector<Pending> pending_;
};

// The engine's purchase facade, attached to the engine.
[[nodiscard]] PurchaseService& purchases(Engine& engine);

}  // namespace bv
