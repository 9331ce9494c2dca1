// Price and pack size of one buyable store item, on its buy button: the store reads both when
// the button is pressed, and the price is written into `text_label` on the first frame.
// A price must be a whole number of coins above 0 and a pack at least one item; `brenvale check`
// refuses any other, and the store refuses to sell such an item.
#pragma once

#include <string>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/ref.h"

namespace bv {
class Text;
}

namespace game {

class purchase_meta : public bv::Component {
    BV_COMPONENT(purchase_meta)

    void start() override;

    // Whether this item may be sold as authored.
    [[nodiscard]] bool sellable() const { return price > 0 && number_of_items > 0; }
    // What is wrong with an authored purchase_meta (its content fields), one line per fault.
    [[nodiscard]] static std::vector<std::string> problems(const bv::Json& fields);

    bv::Ref<bv::Text> text_label;
    int number_of_items = 0;
    int price = 0;
};

}  // namespace game
