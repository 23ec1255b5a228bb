// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/Controls.h"
#include "vcl/TForm.h"

#include <memory>

class TStringList;
class TImageList;
class TListView;
class TPanel;
class TLabel;
class TComboBox;
class TStatusBar;
class TPopupMenu;
class TMenuItem;
namespace Ui {
class Form1;
}

// The program's one window: the catalogue as a list, a bar with the view-style
// chooser and the link to the discussion page, and a status bar.
class TForm1 : public TForm
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    TListView *ListView1;
    TPanel *Panel1;
    TLabel *Label1;
    TLabel *Label2;
    TComboBox *ComboBox1;
    TStatusBar *StatusBar1;
    TImageList *ImageList1;
    TImageList *ImageList2;
    // The list's menu: "Open link" does what a double-click does, "Copy link"
    // (also Ctrl+C) puts the selected entry's link on the clipboard.
    TPopupMenu *PopupMenu1;
    TMenuItem *OpenLink1;
    TMenuItem *CopyLink1;

    // Bound to their events by name in the window definition; the menu's in
    // the constructor, as the menu is made there.
public Q_SLOTS:
    void FormCreate(QObject *Sender);
    void ComboBox1Change(QObject *Sender);
    void ListView1DblClick(QObject *Sender);
    void Label1MouseMove(QObject *Sender, TShiftState Shift, int X, int Y);
    void Label1MouseLeave(QObject *Sender);
    void Label1Click(QObject *Sender);
    void OpenLink1Click(QObject *Sender);
    void CopyLink1Click(QObject *Sender);

private:
    void FillCatalogList();

    std::unique_ptr<Ui::Form1> ui;
};

extern TForm1 *Form1;

// Replaces the content of Strings with the lines of the catalogue embedded in
// the executable, and returns true: a failure is thrown, never returned
// (EResNotFound when the executable carries no catalogue).
bool LoadCatalogStrings(TStringList &Strings);
