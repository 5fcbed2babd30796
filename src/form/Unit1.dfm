# The clock's window. Sizes are pixels at 96 per inch; the platform scales them to the screen.
Form1: TForm1 {
  Left = 0
  Top = 0
  Position = poDefaultPosOnly
  ClientWidth = 698
  ClientHeight = 335
  Caption = "Murvik"
  Hint = "Rechter Muisknop"
  ShowHint = False
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = "Tahoma"
  Font.Style = []
  PopupMenu = PopupMenu1
  Visible = True
  BorderStyle = bsSizeable
  FormStyle = fsNormal
  WindowState = wsNormal
  TransparentColor = False
  TransparentColorValue = clBlack
  PixelsPerInch = 96
  TextHeight = 13
  OnCreate = FormCreate
  OnKeyDown = FormKeyDown
  OnKeyPress = FormKeyPress
  OnKeyUp = FormKeyUp

  Label1: TLabel {
    Left = 8
    Top = 8
    Width = 762
    Height = 320
    AutoSize = True
    AlignWithMargins = True
    Caption = "Label1"
    ParentColor = True
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -265
    Font.Name = "Tahoma"
    Font.Style = []
    ParentFont = False
    Hint = "PgUp or PgDn"
    ParentShowHint = False
    ShowHint = True
    OnClick = Label1Click
    OnDblClick = Label1DblClick
  }

  Timer1: TTimer {
    Enabled = False
    Interval = 60000
    OnTimer = Timer1Timer
  }

  PopupMenu1: TPopupMenu {
    Reset1: TMenuItem {
      Caption = "Terugzetten"
      AutoCheck = False
      Checked = False
      OnClick = Reset1Click
    }
    AlwaysonTop1: TMenuItem {
      Caption = "Altijd boven"
      AutoCheck = True
      Checked = False
      OnClick = AlwaysonTop1Click
    }
    Transparent: TMenuItem {
      Caption = "Transparant"
      AutoCheck = True
      Checked = False
      OnClick = TransparentClick
    }
  }
}
