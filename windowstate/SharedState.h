#pragma once

// The state the cipher engine shares with the main window: two values and
// four controls. The engine reaches the window only through this; the real
// window and the headless one both implement it.

#include "windowstate/ProgressBar.h"
#include "windowstate/TextControl.h"

#include <cstdint>

namespace windowstate {

class SharedWindow {
public:
    virtual TextControl& Edit1() = 0;     // file-name field
    virtual TextControl& RichEdit1() = 0;  // viewer
    virtual TextControl& Label3() = 0;     // status line
    virtual ProgressBar& ProgressBar1() = 0;

protected:
    ~SharedWindow() = default;
};

}  // namespace windowstate

// The main window; set when it is created, before the engine can run.
extern windowstate::SharedWindow* Form1;

// Bytes read by the last load into the viewer; -1 after a load that failed.
extern std::int32_t LoadedSize;

namespace windowstate {
// The largest file a load takes, and so the longest text the viewer shows:
// LoadedSize and the viewer's positions count in 32 bits.
inline constexpr std::int64_t kLargestLoadableFile = 0x7FFFFFFE;
}  // namespace windowstate

// Zero bytes that fill the last block, as the Encrypt action computed it
// from LoadedSize. The action records it and nothing reads it: the
// encryptors take the pad from the size of the file they open, which stays
// right when the file named is not the one last loaded.
extern std::int32_t PadCount;
