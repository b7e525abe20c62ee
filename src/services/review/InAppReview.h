#pragma once
// The platform's in-app review flow: request, then launch. The stand-in logs each step.
namespace Services {

class InAppReview {
public:
    // True when the platform offers the flow (the stand-in always does).
    static bool RequestReviewFlow();
    static void LaunchReviewFlow();
    // Launches since the process started, for tests.
    static int LaunchCount();
};

}  // namespace Services
