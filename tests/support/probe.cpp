/*
 * Ties string names to the fields and messages of Probe for the engine, and defines the delayed
 * ping and the log shared by all probes.
 */
#include "support/probe.h"

namespace bv::test {

BV_DEFINE_COMPONENT(Probe)

void Probe::describe(Describe<Probe>& d) {
    d.field("label", &Probe::label);
    d.field("total", &Probe::total);
    d.field("factor", &Probe::factor);
    d.field("text", &Probe::text);
    d.field("point", &Probe::point);
    d.field("held", &Probe::held);
    d.field("on", &Probe::on);
    d.message("ping", &Probe::ping);
    d.message("add", &Probe::add);
    d.message("scale", &Probe::scale);
    d.message("name_it", &Probe::name_it);
    d.message("at", &Probe::at);
    d.message("hold", &Probe::hold);
    d.message("flag", &Probe::flag);
    d.message("ping_after", &Probe::ping_after);
}

Routine Probe::ping_after(float delay) {
    co_await seconds(delay);
    // Runs only after the wait, so "ping" is logged then and not when the message arrives.
    ping();
}

// Entries stay for the whole process unless a caller clears the returned list.
std::vector<std::string>& Probe::events() {
    static std::vector<std::string> e;
    return e;
}

}  // namespace bv::test
