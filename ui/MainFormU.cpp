/*
 * Builds the window from its stored layout and turns clicks into calls on the transfer procedures.
 * The constructor registers the folder chooser's kind, loads the layout, fills the component
 * pointers, connects the events and then fills the lists, in an order where the later steps rely
 * on the earlier ones. After that the controls hold the user's choices: a click reads the path and
 * the size from them and hands these to FTransfer, which asks for the drive through two callbacks.
 * While FTransfer is busy, the close query answers no.
 */
#include "ui/MainFormU.h"

#include "platform/exceptions.h"
#include "platform/win32/forms/application.h"
#include "platform/win32/forms/layout.h"
#include "ui/main_form_ids.h"
#include "ui/main_form_layout.h"
#include "ui/window_port.h"
#include "ui/window_wording.h"

// Starts null; the constructor does not assign it.
TMainForm* MainForm = nullptr;

namespace {

// Fills one field by component name. A null from FindComponent and a component of another class
// both give null from the cast, so either stops the constructor here instead of leaving a null
// pointer for a later click.
template <typename T>
void Find(const vcl::TComponent& form, T*& field, const char* name) {
  field = dynamic_cast<T*>(form.FindComponent(name));
  if (!field) throw vellisk::Exception(std::string("layout lacks ") + name);
}

// GetDir(0): the current folder, as file-name bytes.
std::string CurrentFolder() {
  // The first call returns the size with the closing null, the second the length without it, so
  // resize drops the extra byte: for C:\Work that is 8, then 7.
  const DWORD size = GetCurrentDirectoryA(0, nullptr);
  std::string folder(size, '\0');
  folder.resize(GetCurrentDirectoryA(size, folder.data()));
  return folder;
}

// The layout uses this kind for SHBrowseForFolderEx1, so it has to be registered before LoadLayout
// runs.
void RegisterKinds() {
  vcl::RegisterComponentKind("TSHBrowseForFolderEx", [](vcl::TComponent* owner) {
    return new vcl::TSHBrowseForFolderEx(owner);
  });
}

}  // namespace

TMainForm::TMainForm(vcl::TComponent* owner)
    : TMainForm(owner, vellisk::ui::SystemDriveQuery(),
                std::make_unique<vellisk::ui::WindowTransferPort>()) {}

// FTransfer is given *FPort, so the port must be set first. The two callbacks read cbOutDev and
// cbInDev, which are still null at this point; they may run only once FindComponents has filled
// them.
TMainForm::TMainForm(vcl::TComponent* owner, vellisk::ui::DriveQuery drives,
                     std::unique_ptr<vellisk::TransferPort> port, vellisk::files::FileIo& io)
    : TForm(owner, L"TMainForm"),
      FDriveQuery(std::move(drives)),
      FPort(std::move(port)),
      // The drive lists are read again for every disk: the user may choose
      // another drive between disks. Paths are file-name bytes.
      FTransfer(*FPort,
                {.output = [this] { return cbOutDev->AnsiText(); },
                 .input = [this] { return cbInDev->AnsiText(); }},
                1, io) {
  RegisterKinds();
  vcl::LoadLayout(*this, vellisk::ui::MainFormLayout(), vellisk::ui::FindComponentId);
  FindComponents();
  SetUpFolderChooser();
  ConnectEvents();
  CreateHandle();
  FormCreate(this);
}

TMainForm::~TMainForm() = default;

void TMainForm::FindComponents() {
  Find(*this, MainMenu1, "MainMenu1");
  Find(*this, mmFile, "mmFile");
  Find(*this, mmExit, "mmExit");
  Find(*this, mmSelect, "mmSelect");
  Find(*this, mmTabSheetSave, "mmTabSheetSave");
  Find(*this, mmTabSheetRestore, "mmTabSheetRestore");
  Find(*this, Panel1, "Panel1");
  Find(*this, PageControl1, "PageControl1");
  Find(*this, tsSave, "tsSave");
  Find(*this, tsRestore, "tsRestore");
  Find(*this, edInFileName, "edInFileName");
  Find(*this, Label1, "Label1");
  Find(*this, Label2, "Label2");
  Find(*this, OpenDialog1, "OpenDialog1");
  Find(*this, btnSave, "btnSave");
  Find(*this, Label3, "Label3");
  Find(*this, edOutFileName, "edOutFileName");
  Find(*this, Label4, "Label4");
  Find(*this, btnRestore, "btnRestore");
  Find(*this, SHBrowseForFolderEx1, "SHBrowseForFolderEx1");
  Find(*this, cbOutDev, "cbOutDev");
  Find(*this, cbInDev, "cbInDev");
  Find(*this, cbOutSize, "cbOutSize");
  Find(*this, Label5, "Label5");
  Find(*this, sbtnInFileName, "sbtnInFileName");
  Find(*this, sbtnOutFileName, "sbtnOutFileName");
}

// The folder chooser publishes its settings through typed setters.
void TMainForm::SetUpFolderChooser() {
  SHBrowseForFolderEx1->SetSelectFolder(vcl::sfManual);
  SHBrowseForFolderEx1->SetOptions({vcl::sboDontGoBelowDomain, vcl::sboReturnOnlyFSDirs});
}

void TMainForm::ConnectEvents() {
  mmExit->SetOnClick([this](vcl::TObject* s) { mmExitClick(s); });
  mmTabSheetSave->SetOnClick([this](vcl::TObject* s) { mmTabSheetSaveClick(s); });
  mmTabSheetRestore->SetOnClick([this](vcl::TObject* s) { mmTabSheetRestoreClick(s); });
  SHBrowseForFolderEx1->SetOnSelectionChanged([this](vcl::TObject* s, std::int32_t wnd,
                                                     std::string path, std::string& text,
                                                     vcl::TOKButtonState& ok) {
    SHBrowseForFolderEx1SelectionChanged(s, wnd, std::move(path), text, ok);
  });
  btnSave->SetOnClick([this](vcl::TObject* s) { btnSaveClick(s); });
  btnRestore->SetOnClick([this](vcl::TObject* s) { btnRestoreClick(s); });
  sbtnInFileName->SetOnClick([this](vcl::TObject* s) { sbtnInFileNameClick(s); });
  sbtnOutFileName->SetOnClick([this](vcl::TObject* s) { sbtnOutFileNameClick(s); });
  // A close that arrives while a procedure runs (it pumps messages between
  // pieces) is ignored rather than deferred: the window and the state the
  // procedure uses must outlive it, and a close carried out later, after the
  // final notice, would surprise the user. The close button works again then.
  SetOnCloseQuery([this] { return !FTransfer.Busy(); });
}

void TMainForm::mmExitClick(vcl::TObject*) {
  Close();
}

void TMainForm::mmTabSheetSaveClick(vcl::TObject*) {
  PageControl1->SetActivePage(tsSave);
}

void TMainForm::mmTabSheetRestoreClick(vcl::TObject*) {
  PageControl1->SetActivePage(tsRestore);
}

void TMainForm::SHBrowseForFolderEx1SelectionChanged(vcl::TObject*, std::int32_t, std::string Path,
                                                     std::string&, vcl::TOKButtonState&) {
  // Writes the edit as soon as the selection changes, before the dialog is confirmed;
  // sbtnOutFileNameClick undoes this on a cancel.
  edOutFileName->SetAnsiText(Path);
}

// A click that reaches a button while a procedure runs would start a second
// one on the same state: the procedures refuse it.
void TMainForm::btnSaveClick(vcl::TObject*) {
  // The size goes over as a list index, which fits only while the list keeps the order of
  // kPieceSizes.
  vellisk::ui::InWindowWords(
      [this] { FTransfer.Split(edInFileName->AnsiText(), cbOutSize->ItemIndex()); });
}

void TMainForm::btnRestoreClick(vcl::TObject*) {
  vellisk::ui::InWindowWords([this] { FTransfer.Restore(edOutFileName->AnsiText()); });
}

// Called by the constructor, not connected as an event. Both lists get the same roots, with the
// first one chosen. With no removable drive the user is told and Terminate is called, but the
// function still runs on to its last line.
void TMainForm::FormCreate(vcl::TObject*) {
  const std::vector<std::string> drives = vellisk::ui::RemovableDriveRoots(FDriveQuery);
  cbOutDev->SetItems(drives);
  cbOutDev->SetItemIndex(0);
  cbInDev->SetItems(drives);
  cbInDev->SetItemIndex(0);
  if (drives.empty()) {
    vcl::ShowMessage("出力するデバイスがシステムに登録されていない！");
    Application->Terminate();
  }
  cbOutSize->SetItemIndex(0);
}

void TMainForm::sbtnInFileNameClick(vcl::TObject*) {
  if (OpenDialog1->Execute()) edInFileName->SetAnsiText(OpenDialog1->FileName());
}

void TMainForm::sbtnOutFileNameClick(vcl::TObject*) {
  // The selection handler overwrites the edit while the dialog is open, so the old text is kept
  // here and put back when Execute returns false. Otherwise the handler's last path simply stays.
  const std::string shown = edOutFileName->AnsiText();
  SHBrowseForFolderEx1->SetSelectFolderName(shown.empty() ? CurrentFolder() : shown);
  if (!SHBrowseForFolderEx1->Execute()) edOutFileName->SetAnsiText(shown);
}
