// The report of one image's information (-imginfo).
#pragma once

#include <string>
#include <string_view>

#include "converter/messages.h"
#include "formats/plugin_contract.h"

std::string image_report_text(const glib::ImageInfo& info);

// The message for a loaded file, then, when asked for, the report of its information
// from a query of its own; nothing more when the query fails.
void print_image_report(MessageWriter& writer, std::string_view path, MessageCode code, bool image_info);
