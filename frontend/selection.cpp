#include "frontend/selection.h"

#include "combination/combination.h"
#include "combination/small_files.h"

namespace frontend {

bool Selection::choose(std::string_view combo_file_name) {
    selected_combo_ = std::string(combo_file_name);
    return write_whole_file(kSelectionFile, selection_text(combo_file_name));
}

std::optional<std::string> Selection::play_refusal() const {
    if (selected_combo_.empty()) return std::string(kNoCombinationMessage);
    return std::nullopt;
}

}  // namespace frontend
