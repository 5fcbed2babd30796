Form1: TForm1 {
  PopupMenu = PopupMenu1
  PopupMenu1: TPopupMenu {
    Reset1: TMenuItem {
      OnClick = Reset1Click
    }
  }
}
