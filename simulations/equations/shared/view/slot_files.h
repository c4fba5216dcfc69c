#pragma once
// The equation programs' saved texts: up to 100 slot files "EXP%02d.DAT" in
// the program's "DATA" folder, each the magic "EXP " and the text, and the
// index "EXPINDEX.DAT" that keeps their order: the magic, a 32-bit
// little-endian count and 100 file numbers in slot order. The index is
// checked against the slot files whenever the slot dialog opens and rebuilt
// from them when it does not match. CSlotBook is what the slot dialog does
// with them: five panels a page on 20 pages, a selection, loading, saving
// and deleting.
//
// Only paths of this folder are ever written: the names come from numbers 1
// to 100, and a slot file or index that is a symbolic link or no regular
// file is not written through.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace simulations::equations {

inline constexpr int kSlotCount = 100;
inline constexpr int kSlotsPerPage = 5;
inline constexpr int kSlotPages = kSlotCount / kSlotsPerPage;
inline constexpr std::size_t kExpIndexSize = 108;
// What the applied-problem program reads of a slot file after the magic.
inline constexpr std::size_t kMaxRawSlotText = 1024;

enum class SlotTextMode {
    Line, // tarnis1: one line, written in text mode
    Raw,  // tarnis2: the bytes as they are, at most 1024 read, up to a NUL
};

struct ExpIndex {
    char szMagic[4] = {'E', 'X', 'P', ' '};
    std::int32_t nCount = 0;
    std::uint8_t abNumbers[kSlotCount] = {};
};

// folder ends with "/".
std::string GetExpFilePath(const std::string& folder, int number);
std::string GetExpIndexPath(const std::string& folder);

bool ReadExpFile(const std::string& path, std::string& text, SlotTextMode mode);
bool WriteExpFile(const std::string& path, const std::string& text, SlotTextMode mode);
bool ReadExpIndex(const std::string& path, ExpIndex& index);
// Writes only when the file on disk does not already read as the same index.
bool WriteExpIndex(const std::string& path, const ExpIndex& index);
// Every existing slot file listed once, nothing else, count 0 to 100.
bool ValidateExpIndex(const std::string& folder, const ExpIndex& index);
// The slot files that exist and begin with the magic, in ascending number.
void RebuildExpIndex(const std::string& folder, ExpIndex& index);
// The smallest number 1 to 100 that the index does not list; -1 for none.
int FindFreeExpNumber(const ExpIndex& index);
// The folder, private to the user; false when it is not usable.
bool EnsureDataFolder(const std::string& folder);

class CSlotBook {
public:
    // folder: the program's "DATA/" folder.
    CSlotBook(std::string folder, SlotTextMode mode, bool load);

    // The opening: the folder made, the index read and checked (rebuilt when
    // it does not match), page 0 shown; saving goes to the page of the first
    // empty slot.
    void Open();
    void LoadPage(int page);
    // The five panels of the page shown: a slot's text, or nothing (no
    // text, or an equation the editor's buffer cannot show).
    const std::array<std::optional<std::string>, kSlotsPerPage>& panels() const { return m_panels; }
    int page() const { return m_nPage; }
    int selection() const { return m_nSelection; }
    const ExpIndex& index() const { return m_index; }
    bool loading() const { return m_bLoad; }
    int SlotOfPanel(int panel) const { return m_nPage * kSlotsPerPage + panel; }

    void Select(int panel);
    void PreviousPage();
    void NextPage();
    void GoToFreePage();

    struct ButtonStates {
        bool ok = false;
        bool del = false;
        bool focusOk = false;
    };
    ButtonStates UpdateButtons() const;

    // Deletes the selected slot's file and entry; false when the file could
    // not be removed (the slot stays).
    bool DeleteSelected();

    enum class LoadResult { NoSelection, NoData, Loaded };
    // The selected slot's text, read from its file (whatever page is shown);
    // NoData for what its panel would not show.
    LoadResult Load(std::string& text) const;
    // Into the selected slot: over a used slot's file, or a new file with
    // the smallest free number at the end of the index. False when nothing
    // was saved (no selection, no free number, a write that failed).
    bool SaveSelected(const std::string& text);
    // What OK and the close do last: the index written when it changed.
    void Close();

    const std::string& folder() const { return m_strFolder; }

private:
    bool IsUsed(int slot) const { return slot >= 0 && slot < m_index.nCount; }

    std::string m_strFolder;
    SlotTextMode m_mode;
    bool m_bLoad;
    bool m_bFolderUsable = false;
    std::string m_strIndexPath;
    ExpIndex m_index;
    int m_nSelection = -1;
    int m_nPage = 0;
    std::array<std::optional<std::string>, kSlotsPerPage> m_panels;
};

} // namespace simulations::equations
