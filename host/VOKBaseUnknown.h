#pragma once
/// \class VOKBaseUnknown
/// The host's base object: reference counted, with trivial meta-object answers. A new object holds
/// one reference; Release returns the count left and deletes the object at 0. Heap objects come
/// from the class-level allocation, which yields null (never throws) when memory runs out or a
/// test asks for failures, so a new-expression then constructs nothing.

#include <cstddef>

#include "VOKHostExport.h"
#include "VOKStatus.h"

/// Identifies an interface for QueryInterface.
struct VOKInterfaceId {
    unsigned long data1;     ///< The first 32 bits.
    unsigned short data2;    ///< The next 16 bits.
    unsigned short data3;    ///< The next 16 bits.
    unsigned char data4[8];  ///< The last 64 bits, byte by byte.
};

class VOKMetaObject;

class VOKHOST_EXPORT VOKBaseUnknown {
public:
    VOKBaseUnknown();
    /// A copy is a new object with one reference of its own.
    VOKBaseUnknown(const VOKBaseUnknown& other);
    /// Leaves the reference count as it is.
    VOKBaseUnknown& operator=(const VOKBaseUnknown& other);

    // Virtual operations, in slot order. The stand-in knows no interfaces: queries answer
    // E_FAIL with a null object, type information is absent.
    /// E_FAIL; *object becomes null.
    virtual HRESULT QueryInterface(const VOKInterfaceId& iid, void** object);
    virtual unsigned long AddRef();  ///< Adds a reference; returns the count now held.
    /// Drops a reference; returns the count left and deletes the object when it reaches 0.
    virtual unsigned long Release();
    /// S_OK with *count 0: no type information.
    virtual HRESULT GetTypeInfoCount(unsigned int* count);
    /// E_FAIL with *info null: no type information.
    virtual HRESULT GetTypeInfo(unsigned int index, unsigned long locale, void** info);
    /// E_FAIL: no names are known.
    virtual HRESULT GetIDsOfNames(const VOKInterfaceId& iid, char** names, unsigned int count,
                                  unsigned long locale, long* ids);
    /// E_FAIL: nothing can be invoked.
    virtual HRESULT Invoke(long id, const VOKInterfaceId& iid, unsigned long locale,
                           unsigned short flags, void* parameters, void* result, void* exception,
                           unsigned int* argumentError);
    /// E_FAIL; *object becomes null.
    virtual HRESULT QueryInterface(const char* interfaceName, void** object);
    virtual ~VOKBaseUnknown();
    virtual VOKMetaObject* GetMetaObject() const;          ///< null: no meta-object
    virtual int IsA(const char* className) const;          ///< 0
    virtual int IsAKindOf(const char* className) const;    ///< 0
    virtual VOKBaseUnknown* GetImpl(int level = 0) const;  ///< this object
    virtual int SetImpl(VOKBaseUnknown* implementation);   ///< 0: not supported
    virtual int IsNull() const;                            ///< 0: an existing object is never null
    virtual int IsEqual(const VOKBaseUnknown* other) const;  ///< 1 when other is this object
    virtual HRESULT ChangeComponentState(int fromState, int toState, int flags);  ///< E_FAIL

    /// The class-level allocation: null, never an exception, when memory runs out or a
    /// failure was asked for (FailNextAllocations).
    static void* operator new(std::size_t size) noexcept;
    /// Frees what the class-level allocation gave.
    static void operator delete(void* memory) noexcept;

    /// How many base objects exist now.
    static long GetLiveObjectCount();
    /// The next count class-level allocations yield null; 0 turns this off.
    static void FailNextAllocations(int count);

private:
    unsigned long _referenceCount;
};
