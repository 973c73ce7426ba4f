// The image keys of every picture button and picture check box the windows create:
// one lower-case command word with the endings "_normal", "_mouseover",
// "_mousedown" and "_disabled".
#pragma once

#include <string>
#include <vector>

namespace common {

enum class PictureState { Normal, MouseOver, MouseDown, Disabled };

struct PictureCommand {
    const char* word;     // "savebias"
    const char* caption;  // what its images read, "Save Bias"
};

// Every command word in use, each once.
const std::vector<PictureCommand>& PictureCommands();

// "<word>_normal", "<word>_mouseover", "<word>_mousedown" or "<word>_disabled".
std::string PictureKey(const std::string& word, PictureState state);

// Every key of every command word.
std::vector<std::string> PictureImageKeys();

}  // namespace common
