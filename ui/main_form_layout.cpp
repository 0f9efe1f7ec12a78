/*
 * Describes the window as data: the form's own properties, then one entry per component with its
 * class, name, parent and properties. Small helpers build the property lists that several entries
 * share. MainFormLayout builds the whole once and hands out a reference, from which TMainForm's
 * constructor loads the components before looking them up by name.
 */
#include "ui/main_form_layout.h"

#include "core/piece_header.h"

namespace vellisk::ui {
namespace {

using Props = std::vector<vcl::TProperty>;
using Texts = std::vector<std::string>;

constexpr int kShiftJisCharset = 128;

// Puts the extra properties after the four bounds, in the order given.
Props Bounds(int left, int top, int width, int height, Props more = {}) {
  Props props{{"Left", left}, {"Top", top}, {"Width", width}, {"Height", height}};
  props.insert(props.end(), more.begin(), more.end());
  return props;
}

Props Caption(const char* text) {
  return {{"Caption", std::string(text)}};
}
Props Label(int left, int top, int width, const char* text) {
  return Bounds(left, top, width, 12, {{"Caption", std::string(text)}});
}
// Both drive lists take the default empty Items, since FormCreate fills them at run time; the size
// list passes its texts here.
Props DropDownList(int left, int width, int tabOrder, Texts items = {}) {
  return Bounds(left, 46, width, 20,
                {{"Items", std::move(items)}, {"ItemHeight", 12}, {"TabOrder", tabOrder}});
}
// The size list shows the piece sizes the core knows, in its order.
Texts PieceSizeTexts() {
  // The order matters: the chosen index goes to Split as it is, so sorting or filtering here would
  // select another size.
  Texts texts;
  for (const PieceSizeChoice& choice : kPieceSizes) texts.push_back(choice.text);
  return texts;
}
// Both folder buttons sit just under their edit, which ends at 18 + 20 = 38, while the button
// starts at 40.
Props SpeedButton(int left) {
  return Bounds(left, 40, 20, 20, {{"Glyph", std::string("FOLDERGLYPH")}});
}

vcl::TFormLayout Build() {
  vcl::TFormLayout layout;
  layout.form = {{"Caption", std::string("Vellisk Ver1.05")},
                 {"ClientWidth", 376},
                 {"ClientHeight", 156},
                 {"Font.Name", std::string("ＭＳ Ｐゴシック")},
                 {"Font.Height", -12},
                 {"Font.Charset", kShiftJisCharset},
                 {"Menu", std::string("MainMenu1")}};
  // A parent stands before its children. Names must match those FindComponents looks up, and
  // classes the field types there, or the constructor throws. The panel fills the 376 by 156
  // client area; the page control leaves 2 on each side, as 2 + 372 + 2 = 376 and 2 + 152 + 2 =
  // 156.
  layout.components = {
      {"TMainMenu", "MainMenu1", "", {}},
      {"TMenuItem", "mmFile", "MainMenu1", Caption("ファイル(&F)")},
      {"TMenuItem", "mmExit", "mmFile", Caption("終了(&X)")},
      {"TMenuItem", "mmSelect", "MainMenu1", Caption("選択(&C)")},
      {"TMenuItem", "mmTabSheetSave", "mmSelect", Caption("抜き取る(&S)")},
      {"TMenuItem", "mmTabSheetRestore", "mmSelect", Caption("復元する(&R)")},
      {"TPanel", "Panel1", "",
       Bounds(0, 0, 376, 156,
              {{"BevelInner", std::string("bvRaised")}, {"BevelOuter", std::string("bvLowered")}})},
      {"TPageControl", "PageControl1", "Panel1",
       Bounds(2, 2, 372, 152, {{"ActivePage", std::string("tsSave")}})},
      {"TTabSheet", "tsSave", "PageControl1", Caption("ファイルを抜き取る")},
      {"TTabSheet", "tsRestore", "PageControl1", Caption("ファイルを復元する")},
      {"TEdit", "edInFileName", "tsSave", Bounds(96, 18, 263, 20, {{"TabOrder", 0}})},
      {"TLabel", "Label1", "tsSave", Label(4, 22, 78, "抜き取るﾌｧｲﾙ：")},
      {"TLabel", "Label2", "tsSave", Label(4, 50, 42, "出力先：")},
      {"TOpenDialog",
       "OpenDialog1",
       "",
       {{"Filter", std::string("LZHﾌｧｲﾙ(*.lzh)|*.lzh|EXEﾌｧｲﾙ(*.exe)|*.exe|全てのﾌｧｲﾙ(*.*)|*.*")}}},
      {"TButton", "btnSave", "tsSave",
       Bounds(145, 82, 75, 25, {{"Caption", std::string("抜き取る")}, {"TabOrder", 2}})},
      {"TLabel", "Label3", "tsRestore", Label(4, 22, 76, "復元する場所：")},
      {"TEdit", "edOutFileName", "tsRestore",
       Bounds(96, 18, 263, 20, {{"ReadOnly", 1}, {"TabOrder", 0}})},
      {"TLabel", "Label4", "tsRestore", Label(4, 50, 90, "元ﾌｧｲﾙのありか：")},
      {"TButton", "btnRestore", "tsRestore",
       Bounds(145, 82, 75, 25, {{"Caption", std::string("復元する")}, {"TabOrder", 2}})},
      {"TSHBrowseForFolderEx", "SHBrowseForFolderEx1", "", {}},
      {"TComboBox", "cbOutDev", "tsSave", DropDownList(96, 55, 1)},
      {"TComboBox", "cbInDev", "tsRestore", DropDownList(96, 55, 1)},
      {"TComboBox", "cbOutSize", "tsSave", DropDownList(224, 89, 3, PieceSizeTexts())},
      {"TLabel", "Label5", "tsSave", Label(161, 50, 56, "出力ｻｲｽﾞ：")},
      {"TSpeedButton", "sbtnInFileName", "tsSave", SpeedButton(340)},
      {"TSpeedButton", "sbtnOutFileName", "tsRestore", SpeedButton(338)},
  };
  return layout;
}

}  // namespace

const vcl::TFormLayout& MainFormLayout() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const vcl::TFormLayout layout = Build();
  return layout;
}

}  // namespace vellisk::ui
