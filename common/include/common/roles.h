// Role bindings. A lower layer that needs a higher one declares a small pure role
// interface and holds it through Role<T>, which has no default: every role must be
// bound to something. Where nothing is to happen (no window open, a test) the role
// is bound to a null object that also derives from NullRole, so a listing of the
// assembled program can tell which roles still do nothing.
#pragma once

namespace common {

// Marker of a null object: a role implementation whose every call does nothing.
class NullRole {
public:
    virtual ~NullRole() = default;
};

template <class T>
bool IsNullRole(const T& implementation) {
    return dynamic_cast<const NullRole*>(&implementation) != nullptr;
}

// A rebindable reference to a role's implementation; never empty.
template <class T>
class Role {
public:
    Role(T& implementation) : p_(&implementation) {}  // NOLINT: binds from a reference on purpose

    T* operator->() const { return p_; }
    T& get() const { return *p_; }
    bool IsNull() const { return IsNullRole(*p_); }

private:
    T* p_;
};

}  // namespace common
