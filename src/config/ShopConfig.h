/*
 * Groups the three product lists as data fixed at construction. The accessors return the vectors
 * by reference, in the order they were given, so the references last only as long as the config; a
 * default-made config has three empty lists.
 */
#pragma once
// The shop's catalogue; the shop builds one product per entry, in order.
#include <vector>

#include "config/ProductInfos.h"

namespace Tessaloom::Gorvex::Configuration {

class ShopConfig {
public:
    struct Fields {
        std::vector<IapProductInfo> hardMoneyProducts;
        std::vector<InGameProductInfo> softMoneyProducts;
        std::vector<InGameUpgradableProductInfo> powerUpProducts;
    };

    ShopConfig() = default;
    explicit ShopConfig(Fields fields) : fields(std::move(fields)) {}

    const std::vector<IapProductInfo>& HardMoneyProducts() const { return fields.hardMoneyProducts; }
    const std::vector<InGameProductInfo>& SoftMoneyProducts() const { return fields.softMoneyProducts; }
    const std::vector<InGameUpgradableProductInfo>& PowerUpProducts() const { return fields.powerUpProducts; }

private:
    Fields fields;
};

}  // namespace Tessaloom::Gorvex::Configuration
