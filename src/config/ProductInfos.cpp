/*
 * Fixes the store platform at compile time from the build target.
 */
#include "config/ProductInfos.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace Tessaloom::Gorvex::Configuration {

StorePlatform CurrentStorePlatform() {
#if defined(__APPLE__) && TARGET_OS_IOS
    return StorePlatform::Ios;
#else
    // Also the answer for macOS and other desktop builds.
    return StorePlatform::Android;
#endif
}

}  // namespace Tessaloom::Gorvex::Configuration
