/*
 * Puts a recording layer between the chooser and the real shell. Constructing a CountingShell
 * installs it through vcl::SetShellApi, and destroying it puts the previous API back. The
 * allocator and desktop folder it hands out are wrappers that forward to the real interfaces and
 * share one Ledger, so a pointer booked by a folder or shell call is struck off when the chooser
 * frees it through the allocator. Faults are looked up at call time, so a test can switch them
 * between runs. The dialog call also swaps in a tracing callback that passes on to the chooser's
 * own.
 */
#include "tests/components/counting_shell.h"

#include <stdexcept>

namespace vellisk_test {

// Null is ignored, so callers can pass the result of a failed or cancelled call without checking
// it.
void Ledger::Book(void* p) {
  if (!p) return;
  outstanding.insert(p);
  ++obtained;
}

// The pointer leaves the set on its first free, so freeing it a second time counts as stray. Null
// is ignored because freeing null is a legal no-op for IMalloc.
void Ledger::Strike(void* p) {
  if (!p) return;
  if (outstanding.erase(p)) {
    ++freed;
  } else {
    ++strayFrees;
  }
}

// Reference counting shared by both wrappers; the count starts at the test's
// own reference.
template <typename Interface>
class Counted : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    // Other interfaces are refused rather than passed to the real object, since a pointer obtained
    // that way would bypass the ledger.
    if (iid == IID_IUnknown || iid == __uuidof(Interface)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
  // Not deleting at zero keeps Refs() readable after the chooser has let go.
  ULONG STDMETHODCALLTYPE Release() override { return --FRefs; }  // the test deletes it
  ULONG Refs() const { return FRefs; }

 private:
  ULONG FRefs = 1;
};

class CountingMalloc final : public Counted<IMalloc> {
 public:
  CountingMalloc(IMalloc* real, Ledger& ledger, const ShellFaults& faults)
      : FReal(real), FLedger(ledger), FFaults(faults) {}
  ~CountingMalloc() { FReal->Release(); }

  void* STDMETHODCALLTYPE Alloc(SIZE_T size) override {
    // Affects only memory requested through this wrapper; id lists the shell itself allocates
    // still arrive.
    if (FFaults.noBuffer) return nullptr;
    void* p = FReal->Alloc(size);
    FLedger.Book(p);
    return p;
  }
  void* STDMETHODCALLTYPE Realloc(void* p, SIZE_T size) override {
    // Counts as one free and one new block, because the block may move. Struck before the call,
    // while p is still the booked address.
    FLedger.Strike(p);
    void* q = FReal->Realloc(p, size);
    FLedger.Book(q);
    return q;
  }
  void STDMETHODCALLTYPE Free(void* p) override {
    FLedger.Strike(p);
    FReal->Free(p);
  }
  SIZE_T STDMETHODCALLTYPE GetSize(void* p) override { return FReal->GetSize(p); }
  int STDMETHODCALLTYPE DidAlloc(void* p) override { return FReal->DidAlloc(p); }
  void STDMETHODCALLTYPE HeapMinimize() override { FReal->HeapMinimize(); }

 private:
  IMalloc* FReal;
  Ledger& FLedger;
  const ShellFaults& FFaults;
};

class CountingFolder final : public Counted<IShellFolder> {
 public:
  CountingFolder(IShellFolder* real, Ledger& ledger) : FReal(real), FLedger(ledger) {}
  ~CountingFolder() { FReal->Release(); }

  HRESULT STDMETHODCALLTYPE ParseDisplayName(HWND owner, IBindCtx* bind, LPWSTR name, ULONG* eaten,
                                             PIDLIST_RELATIVE* pidl, ULONG* attributes) override {
    HRESULT hr = FReal->ParseDisplayName(owner, bind, name, eaten, pidl, attributes);
    // Counted apart from other bookings so that a test can tell a name that parsed and was then
    // rejected from one that never parsed.
    if (pidl && *pidl) {
      FLedger.Book(*pidl);
      ++FLedger.parsedIdLists;
    }
    return hr;
  }
  // Enumerators and subfolders are handed on unwrapped. Id lists obtained from them are not booked
  // and would count as stray if freed through the counting allocator.
  HRESULT STDMETHODCALLTYPE EnumObjects(HWND owner, SHCONTF flags, IEnumIDList** out) override {
    return FReal->EnumObjects(owner, flags, out);
  }
  HRESULT STDMETHODCALLTYPE BindToObject(PCUIDLIST_RELATIVE pidl, IBindCtx* bind, REFIID iid,
                                         void** out) override {
    return FReal->BindToObject(pidl, bind, iid, out);
  }
  HRESULT STDMETHODCALLTYPE BindToStorage(PCUIDLIST_RELATIVE pidl, IBindCtx* bind, REFIID iid,
                                          void** out) override {
    return FReal->BindToStorage(pidl, bind, iid, out);
  }
  HRESULT STDMETHODCALLTYPE CompareIDs(LPARAM how, PCUIDLIST_RELATIVE a,
                                       PCUIDLIST_RELATIVE b) override {
    return FReal->CompareIDs(how, a, b);
  }
  HRESULT STDMETHODCALLTYPE CreateViewObject(HWND owner, REFIID iid, void** out) override {
    return FReal->CreateViewObject(owner, iid, out);
  }
  HRESULT STDMETHODCALLTYPE GetAttributesOf(UINT count, PCUITEMID_CHILD_ARRAY items,
                                            SFGAOF* inOut) override {
    return FReal->GetAttributesOf(count, items, inOut);
  }
  HRESULT STDMETHODCALLTYPE GetUIObjectOf(HWND owner, UINT count, PCUITEMID_CHILD_ARRAY items,
                                          REFIID iid, UINT* reserved, void** out) override {
    return FReal->GetUIObjectOf(owner, count, items, iid, reserved, out);
  }
  HRESULT STDMETHODCALLTYPE GetDisplayNameOf(PCUITEMID_CHILD item, SHGDNF flags,
                                             STRRET* name) override {
    return FReal->GetDisplayNameOf(item, flags, name);
  }
  HRESULT STDMETHODCALLTYPE SetNameOf(HWND owner, PCUITEMID_CHILD item, LPCWSTR name, SHGDNF flags,
                                      PITEMID_CHILD* out) override {
    return FReal->SetNameOf(owner, item, name, flags, out);
  }

 private:
  IShellFolder* FReal;
  Ledger& FLedger;
};

namespace {

// The reference obtained here passes to the wrapper, whose destructor releases it.
IMalloc* RealMalloc() {
  IMalloc* m = nullptr;
  SHGetMalloc(&m);
  return m;
}

IShellFolder* RealDesktop() {
  IShellFolder* f = nullptr;
  SHGetDesktopFolder(&f);
  return f;
}

}  // namespace

// The wrappers keep references to ledger and faults, which works because the header declares both
// before the wrapper pointers. Installing comes last, when both wrappers exist.
CountingShell::CountingShell()
    : FMalloc(new CountingMalloc(RealMalloc(), ledger, faults)),
      FFolder(new CountingFolder(RealDesktop(), ledger)),
      FPrevious(vcl::SetShellApi(this)) {}

CountingShell::~CountingShell() {
  // Uninstalled first, so that no call through the shell API can reach a wrapper that is being
  // deleted.
  vcl::SetShellApi(FPrevious);
  delete FFolder;
  delete FMalloc;
}

// Leaves out the reference the count starts with. One Release too many takes the count to 0 and
// this to 4294967295, so a comparison with 0 catches it as well as a leak.
ULONG CountingShell::AllocatorRefsHeld() const {
  return FMalloc->Refs() - 1;
}
ULONG CountingShell::FolderRefsHeld() const {
  return FFolder->Refs() - 1;
}

HRESULT CountingShell::GetMalloc(IMalloc** allocator) {
  *allocator = nullptr;
  if (faults.noAllocator) return E_FAIL;
  // The caller owns this reference and must release it; it shows in AllocatorRefsHeld() until
  // then.
  FMalloc->AddRef();
  *allocator = FMalloc;
  return S_OK;
}

HRESULT CountingShell::GetDesktopFolder(IShellFolder** folder) {
  *folder = nullptr;
  if (faults.noDesktop) return E_FAIL;
  FFolder->AddRef();
  *folder = FFolder;
  return S_OK;
}

HRESULT CountingShell::GetSpecialFolderLocation(HWND owner, int csidl, LPITEMIDLIST* pidl) {
  // Noted before the fault check, so the owner is known even when the lookup is made to fail.
  specialFolderOwner = owner;
  *pidl = nullptr;
  if (faults.noSpecialFolder) return E_FAIL;
  HRESULT hr = SHGetSpecialFolderLocation(owner, csidl, pidl);
  ledger.Book(*pidl);
  return hr;
}

namespace {

// The chooser's own callback and user value, while one dialog runs.
struct TracedCallback {
  BFFCALLBACK callback = nullptr;
  LPARAM data = 0;
  const std::function<void(const std::string&, HWND)>* trace = nullptr;
};
TracedCallback traced;

// Uses the saved user value instead of its own last parameter. The trace pointer is set for as
// long as BrowseForFolder runs the dialog; the inner test skips an empty std::function.
int CALLBACK TracingCallback(HWND wnd, UINT msg, LPARAM param, LPARAM) {
  if (*traced.trace) (*traced.trace)("callback:" + std::to_string(msg), wnd);
  const int result = traced.callback(wnd, msg, param, traced.data);
  if (*traced.trace) (*traced.trace)("end", wnd);
  return result;
}

}  // namespace

LPITEMIDLIST CountingShell::BrowseForFolder(BROWSEINFOA* info) {
  // Thrown before the traced state changes, so there is nothing to restore.
  if (faults.dialogThrows) throw std::runtime_error("dialog failed");
  // Kept so that a dialog opened from within another one's callback hands the outer one its
  // callback back.
  const TracedCallback outer = traced;
  traced = TracedCallback{info->lpfn, info->lParam, &trace};
  // A copy, so the caller's structure keeps its own callback. The display-name buffer is shared
  // through its pointer, and the shell still writes the name where the chooser expects it.
  BROWSEINFOA tracing = *info;
  tracing.lpfn = TracingCallback;
  LPITEMIDLIST chosen = SHBrowseForFolderA(&tracing);
  traced = outer;
  ledger.Book(chosen);
  return chosen;
}

}  // namespace vellisk_test
