// The fixed game folder; every name file and fixed asset lives in it.
#pragma once

#define GAME_FOLDER "c:\\tallowmere\\games\\"
