#pragma once

// The cipher engine: the file transforms in ECB and CBC mode, the loader
// that shows a file in the viewer, and (from BlockTransform.h) the block
// operations they are made of.
//
// An encrypted file is: one byte, the count of zero bytes that filled the
// last block; in CBC mode the initial vector in clear (k bytes); then the
// blocks, k bytes each, k being the key's length.

#include "engine/BlockTransform.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Why a longer key is refused, by the engine and by the window alike.
inline constexpr std::string_view kKeyTooLongMessage = "Key length must be 20 character or less";

}  // namespace engine

// File transforms. A missing input returns at once without a message. An
// empty key, a key of more than 20 characters, or input and output naming
// one file, is refused before any file is opened. File failures raise
// EInOutError; the output then holds what was written before the failing
// block, the progress bar stands where that block left it, no "Finished"
// shows and both files are closed.
void EncryptFileECB(const std::string& InputName, const std::string& OutputName, const std::string& Key);
void EncryptFileCBC(const std::string& InputName, const std::string& OutputName, const std::string& Key,
                    const std::string& InitialVector);
void DecryptFileECB(const std::string& InputName, const std::string& OutputName, const std::string& Key);
void DecryptFileCBC(const std::string& InputName, const std::string& OutputName, const std::string& Key);

// Reads a file whole into the viewer (zero bytes shown as "."), records its
// size in LoadedSize and reports it in the status line.
void LoadFileIntoViewer(const std::string& FileName);
