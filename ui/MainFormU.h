/*
 * Ties the controls to one PieceTransfer. The component fields are plain pointers that the
 * constructor fills by name; the handlers read the controls behind them and call the transfer,
 * whose drive callbacks read the combo boxes in turn.
 */
#pragma once
// The program's one window: the split page, the restore page, the menu, the
// file and folder choosers, and the transfer procedures behind the buttons.
#include <memory>

#include "components/SHBFFEX.h"
#include "core/piece_transfer.h"
#include "platform/win32/forms/comctrls.h"
#include "platform/win32/forms/dialogs.h"
#include "platform/win32/forms/extctrls.h"
#include "platform/win32/forms/form.h"
#include "platform/win32/forms/menu.h"
#include "platform/win32/forms/stdctrls.h"
#include "ui/drive_list.h"

class TMainForm : public vcl::TForm {
 public:
  explicit TMainForm(vcl::TComponent* owner);
  // For tests: other drives, a port other than the real dialogs, and file
  // reads and writes of their own.
  TMainForm(vcl::TComponent* owner, vellisk::ui::DriveQuery drives,
            std::unique_ptr<vellisk::TransferPort> port,
            vellisk::files::FileIo& io = vellisk::files::SystemIo());
  ~TMainForm() override;

  // Published components, in declaration order.
  vcl::TMainMenu* MainMenu1 = nullptr;
  // Each component field is null until FindComponents looks up the component of the same name, and
  // the constructor throws if one is absent. The destructor deletes nothing through these
  // pointers.
  vcl::TMenuItem* mmFile = nullptr;
  vcl::TMenuItem* mmExit = nullptr;
  vcl::TMenuItem* mmSelect = nullptr;
  vcl::TMenuItem* mmTabSheetSave = nullptr;
  vcl::TMenuItem* mmTabSheetRestore = nullptr;
  vcl::TPanel* Panel1 = nullptr;
  vcl::TPageControl* PageControl1 = nullptr;
  vcl::TTabSheet* tsSave = nullptr;
  vcl::TTabSheet* tsRestore = nullptr;
  vcl::TEdit* edInFileName = nullptr;
  vcl::TLabel* Label1 = nullptr;
  vcl::TLabel* Label2 = nullptr;
  vcl::TOpenDialog* OpenDialog1 = nullptr;
  vcl::TButton* btnSave = nullptr;
  vcl::TLabel* Label3 = nullptr;
  // Read-only in the layout; the folder chooser's handlers write it.
  vcl::TEdit* edOutFileName = nullptr;
  vcl::TLabel* Label4 = nullptr;
  vcl::TButton* btnRestore = nullptr;
  vcl::TSHBrowseForFolderEx* SHBrowseForFolderEx1 = nullptr;
  vcl::TComboBox* cbOutDev = nullptr;
  vcl::TComboBox* cbInDev = nullptr;
  // Its item index, not its text, is what Split receives.
  vcl::TComboBox* cbOutSize = nullptr;
  vcl::TLabel* Label5 = nullptr;
  vcl::TSpeedButton* sbtnInFileName = nullptr;
  vcl::TSpeedButton* sbtnOutFileName = nullptr;

  // Published handlers.
  void mmExitClick(vcl::TObject* Sender);
  void mmTabSheetSaveClick(vcl::TObject* Sender);
  void mmTabSheetRestoreClick(vcl::TObject* Sender);
  // Uses Path alone; ShowText and OKButtonState are left as they came.
  void SHBrowseForFolderEx1SelectionChanged(vcl::TObject* Sender, std::int32_t Wnd,
                                            std::string Path, std::string& ShowText,
                                            vcl::TOKButtonState& OKButtonState);
  void btnSaveClick(vcl::TObject* Sender);
  void btnRestoreClick(vcl::TObject* Sender);
  void FormCreate(vcl::TObject* Sender);
  void sbtnInFileNameClick(vcl::TObject* Sender);
  void sbtnOutFileNameClick(vcl::TObject* Sender);

 private:
  void FindComponents();
  void ConnectEvents();
  void SetUpFolderChooser();

  vellisk::ui::DriveQuery FDriveQuery;
  // Must stay declared before FTransfer, which is built on this port: members are constructed in
  // this order and destroyed in reverse, so the port outlives its user.
  std::unique_ptr<vellisk::TransferPort> FPort;
  vellisk::PieceTransfer FTransfer;
};

extern TMainForm* MainForm;
