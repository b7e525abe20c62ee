#pragma once
// The name generator of the parameterised tests: a test is named after its case's `name`
// ("Shop/LackingGemsOffer.OffersThe.../NoneCovers"), so its CTest name stays the same from
// build to build and says which case failed.
#include <string>

namespace TestSupport {

struct CaseName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return std::string(info.param.name);
    }
};

}  // namespace TestSupport
