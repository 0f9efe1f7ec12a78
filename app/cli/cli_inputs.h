#pragma once
// What the procedures read as inputs, filled from the arguments.
#include <string>

#include "transfer/transfer_port.h"

namespace vellisk::cli {

class CliInputs : public TransferInputs {
 public:
  std::string source;
  int sizeIndex = 0;
  std::string driveRoot;  // ends in "/"
  std::string targetFolder;

  std::string SourcePath() override { return source; }
  int PieceSizeIndex() override { return sizeIndex; }
  std::string OutputDriveRoot() override { return driveRoot; }
  std::string InputDriveRoot() override { return driveRoot; }
  std::string TargetFolder() override { return targetFolder; }
};

}  // namespace vellisk::cli
