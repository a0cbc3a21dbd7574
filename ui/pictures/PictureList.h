#pragma once

// The program's pictures, listed once. The drawing program, run at build
// time, draws every entry into a resource file of its own; the program finds
// each by the same name.

#include <array>
#include <string_view>

namespace pictures {

enum class Icon { Program, About, Ecb, Cbc, Exit, Info };
enum class Glyph { Browse, KeyPage };

template <class Id>
struct Entry {
    Id id;
    std::string_view name;
};

inline constexpr std::array kIcons{
    Entry<Icon>{Icon::Program, "program"}, Entry<Icon>{Icon::About, "about"}, Entry<Icon>{Icon::Ecb, "ecb"},
    Entry<Icon>{Icon::Cbc, "cbc"},         Entry<Icon>{Icon::Exit, "exit"},   Entry<Icon>{Icon::Info, "info"},
};

// Every icon holds one image at each of these sizes, in pixels.
inline constexpr std::array kIconSizes{16, 24, 32, 48, 64, 72, 96, 128};

inline constexpr std::array kGlyphs{
    Entry<Glyph>{Glyph::Browse, "browse"},
    Entry<Glyph>{Glyph::KeyPage, "key"},
};

// Where the resource file keeps them: /icons/NAME/SIZE.png, /glyphs/NAME.png.
template <class Id, std::size_t N>
constexpr std::string_view NameOf(const std::array<Entry<Id>, N>& list, Id id) {
    for (const auto& entry : list)
        if (entry.id == id)
            return entry.name;
    return {};
}

}  // namespace pictures
