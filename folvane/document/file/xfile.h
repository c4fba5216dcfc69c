#pragma once
// XFILE: the tagged little-endian stream of binder files, page files and
// clipboard files. A writer collects the whole file in memory and writes it
// when closed; a reader loads the whole file when opened. Every operation but
// GetStatusText and CheckVersion returns true when it FAILED; the reason stays
// in status() (the last failure; later successes do not clear it).

#include "folvane/document/geometry/geometry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace folvane {

enum XFILE_STATUS : int32_t {
    XFILE_STATUS_OK = 0,
    XFILE_STATUS_BAD_VALUE = 1,
    XFILE_STATUS_ALREADY_OPEN = 2,
    XFILE_STATUS_NOT_OPEN = 3,
    XFILE_STATUS_OPEN_NG = 4,
    XFILE_STATUS_CREATE_NG = 5,
    XFILE_STATUS_READ_MEMORY_NG = 6,
    XFILE_STATUS_WRITE_MEMORY_NG = 7,
    XFILE_STATUS_WRITE_NG = 8,
    XFILE_STATUS_NOT_OPEN_FOR_WRITE = 9,
    XFILE_STATUS_NOT_OPEN_FOR_READ = 10,
    XFILE_STATUS_UNEXPECTED_END = 11,
    XFILE_STATUS_STRING_TOO_LONG = 12,
    XFILE_STATUS_BAD_VERSION = 13,
    XFILE_STATUS_READ_STRING_NG = 14,
    XFILE_STATUS_BAD_END_MARK = 15,
    XFILE_STATUS_TOO_MANY_PRIMS = 16,
    XFILE_STATUS_WIN32_FILE_NG = 17,
    XFILE_STATUS_VERSION_NG = 18,
    XFILE_STATUS_IMPORT_NG = 19,
    XFILE_STATUS_MEMORY_NG = 20,
    XFILE_STATUS_QUESTION_LIMIT = 21,
    XFILE_STATUS_PICTURE_LIMIT = 22,
    XFILE_STATUS_BALLOON_LIMIT = 23,
    XFILE_STATUS_SHAPE_LIMIT = 24,
    XFILE_STATUS_PEEL_LIMIT = 25,
    XFILE_STATUS_TEXT_LIMIT = 26,
    XFILE_STATUS_LINK_LIMIT = 27,
};

// Every record ends with these three bytes.
inline constexpr std::string_view XFILE_END_MARK = "_e_";

class XFILE {
public:
    static constexpr int32_t kGrowStep = 0x100000; // 1 MiB, also the first capacity

    XFILE() = default;
    // Still open: closes, so a writer abandoned after a failed record still
    // writes what it collected.
    ~XFILE();
    XFILE(const XFILE&) = delete;
    XFILE& operator=(const XFILE&) = delete;

    bool OpenRead(const std::string& path);
    bool OpenWrite(const std::string& path);
    // Writer into memory only: data() and position() give what was put;
    // Close writes no file.
    bool OpenWriteBytes();
    // Reader over bytes already in memory (the fuzz target and tests).
    bool OpenReadBytes(const void* data, std::size_t size);
    bool Close();
    // When set, Close also forces the written file to the disk (fsync).
    void SetDurable(bool durable) { durable_ = durable; }

    bool PutByte(uint8_t b);
    bool PutBool(bool v);
    bool PutTag(const void* bytes, std::size_t n);
    bool PutTag(std::string_view tag) { return PutTag(tag.data(), tag.size()); }
    bool PutInt(int32_t v);
    bool PutShort(int16_t v);
    bool PutFloat(float f);
    bool PutPoint(const IntPoint& p);
    bool PutRect(const IntRect& r);
    bool PutMatrix(const PrimTransform& m);
    bool PutWideString(std::u16string_view s);
    bool PutString(std::string_view s);

    bool GetByte(uint8_t& b);
    bool GetBool(bool& v);
    bool GetShort(int16_t& v);
    bool GetUShort(uint16_t& v);
    bool GetInt(int32_t& v);
    bool GetFloat(float& f);
    // A single that must be a number from low to high: NaN, an infinity or
    // a number outside gives fallback.
    bool GetFloatWithin(float& f, float low, float high, float fallback);
    bool GetPoint(IntPoint& p);
    bool GetRect(IntRect& r);
    // A transform holding NaN or an infinity reads as the identity, as one
    // whose flag byte is 0.
    bool GetMatrix(PrimTransform& m);
    // Reads up to and including the zero unit; at most n units are stored, the
    // terminator included; one more fails with 12.
    bool GetWideString(char16_t* dest, std::size_t n);
    bool GetWideString(std::u16string& dest, std::size_t n);
    bool GetString(char* dest, std::size_t n);
    bool GetString(std::string& dest, std::size_t n);
    bool GetBytes(void* dest, std::size_t n);
    // Reads n bytes and drops them.
    bool SkipBytes(std::size_t n);
    // Reads n bytes in place: data points at them inside the stream's buffer
    // (valid until the stream is closed). Fails as GetBytes does.
    bool GetBytesInPlace(std::size_t n, const uint8_t*& data);
    // The next byte without consuming it.
    bool PeekByte(uint8_t& b);
    bool ExpectString(std::string_view text);
    // Reads name followed by three decimal digits; version is their value, or
    // 0 on every failure. The caller judges the version.
    void CheckVersion(std::string_view name, int& version);
    // The tag CheckVersion reads: name followed by the version in three digits.
    static std::string VersionTag(std::string_view name, int version);

    // Records a failure found by a record reader or writer; returns true.
    bool Fail(XFILE_STATUS code);

    // The fixed message of a status (code page 932); "不明なエラー" outside 0..27.
    static const std::string& GetStatusText(int code);

    int32_t status() const { return status_; }
    int32_t position() const { return position_; }
    int32_t size() const { return size_; }
    bool writing() const { return writing_; }
    bool isOpen() const { return buffer_ != nullptr; }
    const std::string& path() const { return path_; }
    // The bytes written so far (write mode) or the file (read mode).
    const uint8_t* data() const { return buffer_.get(); }

private:
    struct FreeDeleter {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    bool checkPut();
    bool checkGet();
    // The next n bytes of a reader when all of them are there, else null
    // (the byte-wise reads then find the failure and its status).
    const uint8_t* whole(std::size_t n) const;
    void setPath(const std::string& path);
    bool writeOut();

    std::unique_ptr<uint8_t, FreeDeleter> buffer_;
    int32_t position_ = 0;
    int32_t size_ = 0;
    bool writing_ = false;
    int32_t status_ = XFILE_STATUS_OK;
    std::string path_;
    bool durable_ = false;
    bool inMemory_ = false;
};

} // namespace folvane
