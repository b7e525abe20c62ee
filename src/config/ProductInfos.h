/*
 * Holds the shop's products as read-only records. Each record class takes a nested Fields struct,
 * moves it into private storage and exposes it through const accessors, so a record changes only
 * when a whole new one is assigned to it. The gem and resource records share the IProductInfo
 * interface, while power-ups stand apart with a level cap and a header text. The real-money record
 * also picks its reference price by platform.
 */
#pragma once
// The shop's product records: gem packs for real money, resource packs and power-ups for gems.
#include <cstdint>
#include <string>

#include "config/AssetNames.h"
#include "model/Enums.h"

namespace Tessaloom::Gorvex::Configuration {

// What the shop screen shows on a product card.
class IProductInfo {
public:
    virtual ~IProductInfo() = default;
    virtual bool MostPopular() const = 0;
    virtual bool BestValue() const = 0;
    virtual const SpriteName& Picture() const = 0;
    virtual const std::string& AnalyticsProductName() const = 0;
};

// IapProductInfo::Price tests only for Ios, so a platform added here gets the Android price until
// that choice is extended.
enum class StorePlatform { Android, Ios };

// The platform whose reference price applies: iOS builds use the iOS price; Android and
// desktop builds (which stand in for the editor) use the Android one.
StorePlatform CurrentStorePlatform();

class IapProductInfo : public IProductInfo {
public:
    struct Fields {
        std::string productId;
        double priceAndroidUsd = 0;
        double priceIosUsd = 0;
        std::int32_t gemsAmount = 0;
        float freeProduct = 0;
        bool mostPopular = false;
        bool bestValue = false;
        SpriteName picture;
        std::string analyticsProductName;
    };

    IapProductInfo() = default;
    // The argument is taken by value and moved, so passing a temporary copies no strings. Inside
    // the initializer's parentheses, fields means the parameter, not the member.
    explicit IapProductInfo(Fields fields) : fields(std::move(fields)) {}

    const std::string& ProductId() const { return fields.productId; }
    double PriceAndroidUsd() const { return fields.priceAndroidUsd; }
    double PriceIosUsd() const { return fields.priceIosUsd; }
    std::int32_t GemsAmount() const { return fields.gemsAmount; }
    float FreeProduct() const { return fields.freeProduct; }
    bool MostPopular() const override { return fields.mostPopular; }
    bool BestValue() const override { return fields.bestValue; }
    const SpriteName& Picture() const override { return fields.picture; }
    const std::string& AnalyticsProductName() const override { return fields.analyticsProductName; }

    // The reference price in US dollars on the platform this build runs on.
    double Price() const { return Price(CurrentStorePlatform()); }
    // Taking the platform as an argument lets either price be asked for on any build. With
    // priceAndroidUsd 1.99 and priceIosUsd 2.99, Ios gives 2.99 and Android gives 1.99.
    double Price(StorePlatform platform) const {
        return platform == StorePlatform::Ios ? fields.priceIosUsd : fields.priceAndroidUsd;
    }

private:
    Fields fields;
};

// Carries a cost and a free percentage but no base quantity, so whoever grants the product has to
// get the amount elsewhere.
class InGameProductInfo : public IProductInfo {
public:
    struct Fields {
        Model::ResourceType productType = Model::ResourceType::Dollars;
        float freeProductPercent = 0;
        std::int32_t cost = 0;
        bool mostPopular = false;
        bool bestValue = false;
        SpriteName picture;
        std::string analyticsProductName;
    };

    InGameProductInfo() = default;
    explicit InGameProductInfo(Fields fields) : fields(std::move(fields)) {}

    Model::ResourceType ProductType() const { return fields.productType; }
    float FreeProductPercent() const { return fields.freeProductPercent; }
    std::int32_t Cost() const { return fields.cost; }
    bool MostPopular() const override { return fields.mostPopular; }
    bool BestValue() const override { return fields.bestValue; }
    const SpriteName& Picture() const override { return fields.picture; }
    const std::string& AnalyticsProductName() const override { return fields.analyticsProductName; }

private:
    Fields fields;
};

// Not an IProductInfo, so it cannot be used where a product card is expected: it has no picture,
// badges or cost. A default-made record has maxLevel 0.
class InGameUpgradableProductInfo {
public:
    struct Fields {
        Model::PowerUpType productType = Model::PowerUpType::DollarsMining;
        std::uint32_t maxLevel = 0;
        std::string headerText;
        std::string analyticsProductName;
    };

    InGameUpgradableProductInfo() = default;
    explicit InGameUpgradableProductInfo(Fields fields) : fields(std::move(fields)) {}

    Model::PowerUpType ProductType() const { return fields.productType; }
    std::uint32_t MAXLevel() const { return fields.maxLevel; }
    const std::string& HeaderText() const { return fields.headerText; }
    const std::string& AnalyticsProductName() const { return fields.analyticsProductName; }

private:
    Fields fields;
};

}  // namespace Tessaloom::Gorvex::Configuration
