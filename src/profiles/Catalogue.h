#pragma once

#include "profiles/ProfileRow.h"

#include <QString>
#include <QStringView>
#include <compare>
#include <span>

namespace vidora {

// A row's 0-based position in the catalogue, headers included: how the program names a row.
// The default names no row. The chooser and the settings file count from 1 instead (the item
// number); Catalogue converts between the two.
class ProfileIndex {
public:
    constexpr ProfileIndex() = default;
    constexpr explicit ProfileIndex(int position) : m_position(position) {}
    constexpr int position() const { return m_position; }
    constexpr auto operator<=>(const ProfileIndex&) const = default;

private:
    int m_position = -1;
};

using ProfileTable = std::span<const ProfileRow>;

// The fixed, ordered list of output profiles. Rows are only ever appended, so a row's index
// and item number stay fixed across runs and the settings file's "profile" keeps its meaning.
class Catalogue {
public:
    // How many pictures the picture list holds; a header row's picture is one of them.
    static constexpr int kPictureCount = 45;
    // The row chosen when no profile was ever stored: "Customized MP4 Movie(*.mp4)", a file
    // nearly every player and device plays.
    static constexpr ProfileIndex kFirstStartProfileIndex{93};
    // Its Video Size on that first start: the source's own size.
    static constexpr char kFirstStartVideoSize[] = "Original";

    static ProfileTable rows();
    static int rowCount();
    // The row at a profile index of the table, or nullptr for one it does not hold.
    static const ProfileRow* row(ProfileIndex profileIndex, ProfileTable rows = Catalogue::rows());

    // The chooser's and the settings file's 1-based item numbers.
    static int itemNumber(ProfileIndex profileIndex);
    static ProfileIndex profileIndex(int itemNumber);

    // The four characters of a caption from its first "." (".mp4" for "Apple iPad MPEG-4
    // Movie(*.mp4)"); empty for a caption without "." (a header row).
    static QString outputExtension(QStringView caption);
    // The extension of the files a row makes: its own where it names one, else its caption's.
    static QString outputExtension(const ProfileRow& row);

    // The file of a picture of the list in the program folder's "pictures" folder: "01.png"
    // for the first.
    static QString pictureFileName(int number);
};

} // namespace vidora
