/*
 * Declares the class id and the two interfaces through which the tests talk to the server library;
 * both sides must be built from the same method order.
 */
#pragma once
// Interfaces of the test server.

#include "platform/com/unknown.h"

namespace platform::com::test_server {

inline constexpr platform::com::Guid kCounterClsid =
    platform::com::guid("{6F1C8D52-3A8B-4E0B-9C51-2B7E4D1A9F30}");

class ICounter : public platform::com::IUnknown {
public:
    static constexpr platform::com::Guid iid =
        platform::com::guid("{0D4B6E21-7C3F-4A8E-B2D9-5E1F3C7A8B64}");
    virtual int Add(int amount) = 0;
    virtual int LiveObjects() = 0; // objects of the class alive in the server

protected:
    // Protected, so callers cannot delete through the interface and must release their reference
    // instead.
    ~ICounter() = default;
};

class INamed : public platform::com::IUnknown {
public:
    static constexpr platform::com::Guid iid =
        platform::com::guid("{9A2E5F13-6B4C-4D7A-8E30-1C5B7D9F2A46}");
    virtual const char* Name() = 0;

protected:
    ~INamed() = default;
};

} // namespace platform::com::test_server
