#pragma once
// The purchase blocker lives beside the gems offer.
#include "ui/popups/NotEnoughPopup.h"
