#pragma once
// The COM-style object model: reference-counted interfaces found by interface
// id, result codes, a smart pointer, and a base that implements the counting
// and the interface look-up for a class.
//
// An interface is an abstract class derived from IUnknown with a public
// `static constexpr Guid iid`. Objects live on the heap and delete themselves
// when the last reference goes; they are only ever created through
// makeObject() or a class object.

#include "platform/com/guid.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace platform::com {

using HResult = std::int32_t;

// Result codes, with their usual values so logs read as one expects.
inline constexpr HResult S_OK = 0;
inline constexpr HResult S_FALSE = 1;
inline constexpr HResult E_NOTIMPL = static_cast<HResult>(0x80004001);
inline constexpr HResult E_NOINTERFACE = static_cast<HResult>(0x80004002);
inline constexpr HResult E_POINTER = static_cast<HResult>(0x80004003);
inline constexpr HResult E_FAIL = static_cast<HResult>(0x80004005);
inline constexpr HResult E_ACCESSDENIED = static_cast<HResult>(0x80070005);
inline constexpr HResult E_OUTOFMEMORY = static_cast<HResult>(0x8007000E);
inline constexpr HResult E_INVALIDARG = static_cast<HResult>(0x80070057);
inline constexpr HResult CLASS_E_NOAGGREGATION = static_cast<HResult>(0x80040110);
inline constexpr HResult CLASS_E_CLASSNOTAVAILABLE = static_cast<HResult>(0x80040111);
inline constexpr HResult REGDB_E_CLASSNOTREG = static_cast<HResult>(0x80040154);
inline constexpr HResult CO_E_CLASSSTRING = static_cast<HResult>(0x800401F3);
inline constexpr HResult CO_E_DLLNOTFOUND = static_cast<HResult>(0x800401F8);
inline constexpr HResult CO_E_ERRORINDLL = static_cast<HResult>(0x800401F9);

constexpr bool succeeded(HResult hr) {
    return hr >= 0;
}
constexpr bool failed(HResult hr) {
    return hr < 0;
}

class IUnknown {
public:
    static constexpr Guid iid = guid("{00000000-0000-0000-C000-000000000046}");

    // On success *out holds a counted reference; on failure it is null.
    virtual HResult QueryInterface(const Guid& iid, void** out) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

// Creates the objects of one class.
class IClassFactory : public IUnknown {
public:
    static constexpr Guid iid = guid("{00000001-0000-0000-C000-000000000046}");

    // outer must be null: no class here supports aggregation.
    virtual HResult CreateInstance(IUnknown* outer, const Guid& iid, void** out) = 0;
    virtual HResult LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

// Owns one counted reference.
template <class T> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a new reference of p.
    explicit ComPtr(T* p) : p_(p) {
        if (p_)
            p_->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~ComPtr() { reset(); }

    // Adopts a reference the caller already holds.
    static ComPtr adopt(T* p) {
        ComPtr r;
        r.p_ = p;
        return r;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    void reset() {
        if (T* const p = std::exchange(p_, nullptr))
            p->Release();
    }
    // Hands the reference to the caller.
    T* detach() { return std::exchange(p_, nullptr); }
    // For out parameters: releases the current reference first.
    void** put() {
        reset();
        return reinterpret_cast<void**>(&p_);
    }

    // Asks for another interface of the same object.
    template <class U> HResult as(ComPtr<U>& out) const {
        if (!p_)
            return E_POINTER;
        return p_->QueryInterface(U::iid, out.put());
    }

private:
    T* p_ = nullptr;
};

// Reference counting and QueryInterface for a class that implements the
// given interfaces (none of which derives from another in the list).
// Counting is atomic, so references may move between threads.
template <class First, class... Rest> class Object : public First, public Rest... {
public:
    HResult QueryInterface(const Guid& id, void** out) override {
        if (out == nullptr)
            return E_POINTER;
        *out = nullptr;
        if (id == IUnknown::iid || id == First::iid)
            *out = static_cast<First*>(this);
        else
            (void)((id == Rest::iid && (*out = static_cast<Rest*>(this), true)) || ...);
        if (*out == nullptr)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override {
        const std::uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

private:
    std::atomic<std::uint32_t> refs_{1};
};

// A new object of class T holding its first reference.
template <class T, class... Args> ComPtr<T> makeObject(Args&&... args) {
    return ComPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

} // namespace platform::com
