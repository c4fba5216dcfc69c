/*
 * Keeps numbered texts on disk and lets a dialog page through, load, save and delete them. Free
 * functions turn a folder and a number into a path and read, write and check single files;
 * CSlotBook joins them around one index held in memory. Open must come first, since it sets the
 * index, its path and the folder flag that the other methods use. A slot is a position in the
 * index, not a file number, and the used slots run without gaps from 0. Saving and deleting touch
 * the slot files at once, while the index goes to disk in Close.
 */
#include "simulations/equations/shared/view/slot_files.h"

#include "simulations/equations/shared/view/exp_text_buffer.h"

#include "platform/file_replace.h"
#include "platform/paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace simulations::equations {

namespace {

// Four bytes without a closing NUL, so each use passes the length 4 itself.
constexpr char kMagic[4] = {'E', 'X', 'P', ' '};

// Whether a panel can show the text: an equation is drawn through the
// editor's buffer, which holds only what the editor can make (a "/" typed
// into a file by hand is none of it). What a panel cannot show is no data
// to load either: the pupil loads what the panel shows.
bool Showable(const std::string& text, SlotTextMode mode) {
    return mode == SlotTextMode::Raw || CExpTextBuffer().SetText(text);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// A path that may be written: nothing there yet, or a regular file that is
// no symbolic link.
bool Writable(const std::string& path) {
    struct stat st {};
    // lstat looks at a link itself, where stat in Exists follows it. Only ENOENT means the name is
    // free; after another error the path is refused.
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

bool Lists(const ExpIndex& index, int number) {
    // A count read from disk can be any 32-bit value; the clamp keeps the search inside the array.
    const int count = std::clamp(index.nCount, 0, kSlotCount);
    return std::find(index.abNumbers, index.abNumbers + count, number) != index.abNumbers + count;
}

// Lays out the 108 bytes: magic at 0, count at 4, numbers from 8. Places past the count stay 0,
// whatever the array holds there.
std::string Serialise(const ExpIndex& index) {
    std::string bytes(kExpIndexSize, '\0');
    std::memcpy(bytes.data(), kMagic, 4);
    const auto count = static_cast<std::uint32_t>(index.nCount);
    // Low byte first by shifting, so the host's byte order does not matter: a count of 100 gives
    // 64 00 00 00 in hex.
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(4 + i)] = static_cast<char>((count >> (8 * i)) & 0xFF);
    const int used = std::clamp(index.nCount, 0, kSlotCount);
    for (int i = 0; i < used; ++i)
        bytes[static_cast<std::size_t>(8 + i)] = static_cast<char>(index.abNumbers[i]);
    return bytes;
}

} // namespace

std::string GetExpFilePath(const std::string& folder, int number) {
    char name[16];
    // Two digits at least: 7 gives EXP07.DAT and 100 gives EXP100.DAT. The clamp bounds the
    // length, so the name fits the 16 bytes.
    std::snprintf(name, sizeof name, "EXP%02d.DAT", std::clamp(number, 1, kSlotCount));
    return folder + name;
}

std::string GetExpIndexPath(const std::string& folder) {
    return folder + "EXPINDEX.DAT";
}

// On failure text keeps its old value. A file with nothing after the magic succeeds with an empty
// text.
bool ReadExpFile(const std::string& path, std::string& text, SlotTextMode mode) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    char magic[4];
    if (!in.read(magic, 4) || std::memcmp(magic, kMagic, 4) != 0)
        return false;
    if (mode == SlotTextMode::Raw) {
        std::string bytes(kMaxRawSlotText, '\0');
        // A shorter file makes this read fail at its end, which is expected; gcount tells how many
        // bytes came.
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        if (const std::size_t nul = bytes.find('\0'); nul != std::string::npos)
            bytes.resize(nul);
        text = std::move(bytes);
        return true;
    }
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') // the text mode's line end
        line.pop_back();
    text = std::move(line);
    return true;
}

bool WriteExpFile(const std::string& path, const std::string& text, SlotTextMode mode) {
    if (!Writable(path))
        return false;
    std::string bytes(kMagic, 4);
    if (mode == SlotTextMode::Line) {
        // Line mode writes each "\n" as "\r\n", and ReadExpFile drops the "\r" again. No line end
        // is added after the text.
        for (const char c : text) {
            if (c == '\n')
                bytes += '\r';
            bytes += c;
        }
    } else {
        bytes += text;
    }
    // A true result of replaceFile stands for a failure, hence the negation.
    return !platform::replaceFile(path, bytes);
}

bool ReadExpIndex(const std::string& path, ExpIndex& index) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    char bytes[kExpIndexSize];
    // A file under 108 bytes is refused; bytes after the 108th are ignored.
    if (!in.read(bytes, static_cast<std::streamsize>(kExpIndexSize)))
        return false;
    if (std::memcmp(bytes, kMagic, 4) != 0)
        return false;
    std::memcpy(index.szMagic, bytes, 4);
    std::uint32_t count = 0;
    // From the high byte down. The unsigned cast stops a byte of 0x80 or more from spreading its
    // sign into the count. The range is not checked here but in ValidateExpIndex.
    for (int i = 3; i >= 0; --i)
        count = (count << 8) | static_cast<std::uint8_t>(bytes[4 + i]);
    index.nCount = static_cast<std::int32_t>(count);
    std::memcpy(index.abNumbers, bytes + 8, kSlotCount);
    return true;
}

bool WriteExpIndex(const std::string& path, const ExpIndex& index) {
    ExpIndex onDisk;
    // The range tests stand before std::equal because it reads nCount entries. Only the used
    // numbers are compared, in order.
    if (ReadExpIndex(path, onDisk) && onDisk.nCount == index.nCount && index.nCount >= 0 &&
        index.nCount <= kSlotCount &&
        std::equal(index.abNumbers, index.abNumbers + index.nCount, onDisk.abNumbers))
        return true;
    if (!Writable(path))
        return false;
    return !platform::replaceFile(path, Serialise(index));
}

bool ValidateExpIndex(const std::string& folder, const ExpIndex& index) {
    if (index.nCount < 0 || index.nCount > kSlotCount)
        return false;
    int existing = 0;
    for (int n = 1; n <= kSlotCount; ++n) {
        const bool exists = Exists(GetExpFilePath(folder, n));
        if (exists != Lists(index, n))
            return false;
        existing += exists ? 1 : 0;
    }
    // The loop cannot see duplicates or numbers outside 1 to 100, but this can: files 1 and 2 with
    // the list 1, 2, 2 pass every step, yet 2 files are not 3 entries.
    return existing == index.nCount;
}

// The former slot order is lost here, as the numbers are collected afresh from 1 upwards.
void RebuildExpIndex(const std::string& folder, ExpIndex& index) {
    index = ExpIndex{};
    for (int n = 1; n <= kSlotCount; ++n) {
        std::ifstream in(GetExpFilePath(folder, n), std::ios::binary);
        char magic[4];
        if (in && in.read(magic, 4) && std::memcmp(magic, kMagic, 4) == 0)
            index.abNumbers[index.nCount++] = static_cast<std::uint8_t>(n);
    }
}

int FindFreeExpNumber(const ExpIndex& index) {
    // Gaps are filled first: with 1, 2 and 4 listed the result is 3.
    for (int n = 1; n <= kSlotCount; ++n)
        if (!Lists(index, n))
            return n;
    return -1;
}

bool EnsureDataFolder(const std::string& folder) {
    std::string path = folder;
    // Trailing slashes go, but a lone "/" stays.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return platform::ensurePrivateDir(path);
}

CSlotBook::CSlotBook(std::string folder, SlotTextMode mode, bool load)
    : m_strFolder(std::move(folder)), m_mode(mode), m_bLoad(load) {}

void CSlotBook::Open() {
    m_bFolderUsable = EnsureDataFolder(m_strFolder);
    m_strIndexPath = GetExpIndexPath(m_strFolder);
    if (!ReadExpIndex(m_strIndexPath, m_index) || !ValidateExpIndex(m_strFolder, m_index))
        RebuildExpIndex(m_strFolder, m_index);
    m_nSelection = -1;
    m_nPage = 0;
    // Needed even when saving, because GoToFreePage loads only when the page changes.
    LoadPage(0);
    if (!m_bLoad)
        GoToFreePage();
}

// Fills the panels only; the caller sets m_nPage. Each panel is emptied first, so nothing of the
// former page remains.
void CSlotBook::LoadPage(int page) {
    for (int p = 0; p < kSlotsPerPage; ++p) {
        const int slot = page * kSlotsPerPage + p;
        m_panels[static_cast<std::size_t>(p)].reset();
        if (!IsUsed(slot))
            continue;
        const std::string path = GetExpFilePath(m_strFolder, m_index.abNumbers[slot]);
        std::string text;
        if (Exists(path) && ReadExpFile(path, text, m_mode) && Showable(text, m_mode))
            m_panels[static_cast<std::size_t>(p)] = std::move(text);
    }
}

void CSlotBook::Select(int panel) {
    if (panel >= 0 && panel < kSlotsPerPage)
        m_nSelection = SlotOfPanel(panel);
}

void CSlotBook::PreviousPage() {
    if (m_nPage > 0)
        LoadPage(--m_nPage);
}

void CSlotBook::NextPage() {
    if (m_nPage <= kSlotPages - 2)
        LoadPage(++m_nPage);
}

void CSlotBook::GoToFreePage() {
    // nCount is also the first empty slot: 12 used slots give page 2, where slot 12 is the third
    // panel. A full book falls back to page 0.
    const int page = m_index.nCount < kSlotCount ? m_index.nCount / kSlotsPerPage : 0;
    if (page != m_nPage) {
        m_nPage = page;
        LoadPage(page);
    }
}

CSlotBook::ButtonStates CSlotBook::UpdateButtons() const {
    ButtonStates s;
    // A used slot allows OK and delete; an empty one allows only OK, and only when saving.
    if (IsUsed(m_nSelection)) {
        s.ok = s.del = s.focusOk = true;
    } else if (!m_bLoad && m_nSelection != -1) {
        s.ok = s.focusOk = true;
    }
    return s;
}

bool CSlotBook::DeleteSelected() {
    const int slot = m_nSelection;
    if (IsUsed(slot)) {
        const std::string path = GetExpFilePath(m_strFolder, m_index.abNumbers[slot]);
        // A file already gone is as good as removed.
        if (std::remove(path.c_str()) != 0 && errno != ENOENT)
            return false;
        // Closes the gap, since IsUsed relies on the used slots being contiguous: 3, 7, 9 without
        // slot 1 becomes 3, 9, 0.
        std::copy(m_index.abNumbers + slot + 1, m_index.abNumbers + m_index.nCount,
                  m_index.abNumbers + slot);
        m_index.abNumbers[--m_index.nCount] = 0;
    }
    // Deleting slot 10 of 11 leaves 10 entries, so the last page is 9 / 5 = 1 and a view on page 2
    // steps back.
    const int lastPage = m_index.nCount > 0 ? (m_index.nCount - 1) / kSlotsPerPage : 0;
    if (lastPage < m_nPage)
        --m_nPage;
    LoadPage(m_nPage);
    m_nSelection = -1;
    return true;
}

CSlotBook::LoadResult CSlotBook::Load(std::string& text) const {
    if (m_nSelection < 0)
        return LoadResult::NoSelection;
    if (!IsUsed(m_nSelection))
        return LoadResult::NoData;
    const std::string path = GetExpFilePath(m_strFolder, m_index.abNumbers[m_nSelection]);
    std::string read;
    if (!Exists(path) || !ReadExpFile(path, read, m_mode) || !Showable(read, m_mode))
        return LoadResult::NoData;
    text = std::move(read);
    return LoadResult::Loaded;
}

bool CSlotBook::SaveSelected(const std::string& text) {
    if (m_nSelection < 0 || !m_bFolderUsable)
        return false;
    if (IsUsed(m_nSelection))
        return WriteExpFile(GetExpFilePath(m_strFolder, m_index.abNumbers[m_nSelection]), text,
                            m_mode);
    // Whichever empty slot was selected, the text joins at the end: with 12 used slots, selecting
    // slot 14 fills slot 12.
    const int number = FindFreeExpNumber(m_index);
    if (number < 0 || m_index.nCount >= kSlotCount)
        return false;
    if (!WriteExpFile(GetExpFilePath(m_strFolder, number), text, m_mode))
        return false;
    // Listed only after the file is written, so a failed write leaves the index as it was.
    m_index.abNumbers[m_index.nCount++] = static_cast<std::uint8_t>(number);
    return true;
}

void CSlotBook::Close() {
    if (m_bFolderUsable)
        WriteExpIndex(m_strIndexPath, m_index);
}

} // namespace simulations::equations
