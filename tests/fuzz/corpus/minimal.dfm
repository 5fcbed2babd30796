F: TForm1 {
  Caption = "x\r"
  Font.Style = []
}
