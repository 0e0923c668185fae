/*
 * Keeps this run's combination choice and writes it to the selection file. choose writes the file
 * first and updates selected_combo_ only after the write succeeds, so a failed write keeps the
 * earlier choice. play_refusal looks only at the in-memory choice.
 */
#include "frontend/selection.h"

#include "combination/combination.h"
#include "combination/small_files.h"

namespace frontend {

std::optional<std::string> Selection::choose(std::string_view combo_file_name) {
    std::string reason;
    if (!write_whole_file(kSelectionFile, selection_text(combo_file_name), &reason)) {
        return "The choice of " + std::string(combo_file_name.empty() ? "no combo" : combo_file_name) +
               " could not be recorded: " + std::string(kSelectionFile) + " cannot be written (" + reason +
               "); the earlier choice stays.";
    }
    selected_combo_ = std::string(combo_file_name);
    return std::nullopt;
}

std::optional<std::string> Selection::play_refusal() const {
    if (selected_combo_.empty()) return std::string(kNoCombinationMessage);
    return std::nullopt;
}

}  // namespace frontend
