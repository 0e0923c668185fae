// The report of one image's information (-imginfo).
#pragma once

#include <string>

#include "formats/plugin_contract.h"

std::string image_report_text(const glib::ImageInfo& info);
