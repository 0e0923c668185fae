// Stand-in format libraries decode nothing: each call writes what was asked of it into
// the exchange's error text, which the manager tests read.
#pragma once

#include <cstdint>

#include "formats/plugin_contract.h"

// " pixels" shows that the pixel callbacks were set and gave a block.
inline void RecordCall(glib::ImageDataExchange* exchange, const char* call,
                       std::int32_t formatId) {
    bool pixels = false;
    if (exchange->allocPixels != nullptr && exchange->freePixels != nullptr) {
        void* block = exchange->allocPixels(3, 2, 1);
        pixels = block != nullptr;
        exchange->freePixels(block);
    }
    if (exchange->errorText != nullptr) {
        exchange->errorText->format("%s %s %08X%s", STAND_IN_LIBRARY, call,
                                    static_cast<unsigned>(formatId), pixels ? " pixels" : "");
    }
}
