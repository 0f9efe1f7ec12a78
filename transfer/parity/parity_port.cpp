/*
 * Passes dialogs to the inner port, but answers "finished" itself and raises the announced number
 * of disks.
 */
#include "transfer/parity/parity_port.h"

#include "transfer/messages.h"
#include "transfer/transfer_text.h"

namespace vellisk {

TModalResult ParityPort::MessageDlg(const TDialog& dialog) {
  if (dialog.prompt == prFinished) {
    FFinishedHeld = true;
    return mrOk;
  }
  if (dialog.prompt != prDisksNeeded) return FInner.MessageDlg(dialog);
  TDialog counted = dialog;
  counted.data.pieces += FExtraDisks();
  // The text is made anew to match: 3 pieces and 1 extra disk announce 4.
  counted.text = Numbered(counted.data.pieces, msg::kDisksNeeded);
  return FInner.MessageDlg(counted);
}

}  // namespace vellisk
