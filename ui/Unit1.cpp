// SPDX-License-Identifier: MIT
#include "ui/Unit1.h"

#include "os/ShellOpen.h"
#include "ui/CatalogEntry.h"
#include "ui_Unit1.h"

#include "vcl/TApplication.h"
#include "vcl/TComboBox.h"
#include "vcl/TImageList.h"
#include "vcl/TLabel.h"
#include "vcl/TListView.h"
#include "vcl/TPopupMenu.h"
#include "vcl/TResourceStream.h"
#include "vcl/TStringList.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QScopeGuard>

TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *parent)
    : TForm(parent)
    , ui(std::make_unique<Ui::Form1>())
{
    ui->setupUi(this);
    ListView1 = ui->ListView1;
    Panel1 = ui->Panel1;
    Label1 = ui->Label1;
    Label2 = ui->Label2;
    ComboBox1 = ui->ComboBox1;
    StatusBar1 = ui->StatusBar1;

    // Image lists are not widgets, so the window definition cannot hold them.
    ImageList1 = new TImageList(16, 16, this);
    ImageList1->Add(Application->Icon());
    ImageList2 = new TImageList(32, 32, this);
    ImageList2->Add(Application->Icon());
    ListView1->setLargeImages(ImageList2);
    ListView1->setSmallImages(ImageList1);

    // Menus are not widgets either.
    PopupMenu1 = new TPopupMenu(this);
    OpenLink1 = new TMenuItem(QStringLiteral("Open link"), PopupMenu1);
    OpenLink1->OnClick.bind([this](QObject *Sender) { OpenLink1Click(Sender); });
    PopupMenu1->Add(OpenLink1);
    CopyLink1 = new TMenuItem(QStringLiteral("Copy link"), PopupMenu1);
    CopyLink1->setShortcut(QKeySequence::Copy);
    CopyLink1->OnClick.bind([this](QObject *Sender) { CopyLink1Click(Sender); });
    PopupMenu1->Add(CopyLink1);
    ListView1->setPopupMenu(PopupMenu1);
}

TForm1::~TForm1()
{
    // The program reaches its window through Form1 alone: it must not
    // outlive the window.
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::FormCreate(QObject *Sender)
{
    Q_UNUSED(Sender);
    // Setting the index from code raises no change event: the list stays in
    // the report view the definition gives it. It is set last, and set even
    // when the catalogue fails to load and ends this handler early: the
    // chooser must not name a style the list is not shown in.
    const auto chooser = qScopeGuard([this] { ComboBox1->setItemIndex(3); });
    FillCatalogList();
    ListView1->setShowHint(true);
    ListView1->setHint(QStringLiteral("Double an icon to open link"));
}

void TForm1::FillCatalogList()
{
    TStringList Strings;
    LoadCatalogStrings(Strings);
    ListView1->Clear();
    // The views learn of the whole catalogue at once, before the window is
    // first shown, rather than of each entry on its own.
    ListView1->Items->BeginUpdate();
    const auto finally = qScopeGuard([this] { ListView1->Items->EndUpdate(); });
    // Each line becomes its entry's link; the list of lines is not read again.
    for (QString &line : Strings) {
        CatalogEntry entry = SplitCatalogLine(std::move(line));
        TListItem *Item = ListView1->Items->Add();
        Item->setCaption(entry.Description);
        Item->SubItems.Add(std::move(entry.Link));
        Item->setImageIndex(0);
    }
}

void TForm1::ComboBox1Change(QObject *Sender)
{
    Q_UNUSED(Sender);
    ListView1->Items->BeginUpdate();
    // Whatever happens, the list is repainted and goes through one resize,
    // which its place in the layout takes back at once.
    const auto finally = qScopeGuard([this] {
        ListView1->Items->EndUpdate();
        ListView1->Refresh();
        ListView1->setWidth(ListView1->Width() + 1);
    });
    // The chooser's items are in the order of the view styles.
    ListView1->setViewStyle(TViewStyle(ComboBox1->ItemIndex()));
}

void TForm1::ListView1DblClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (TListItem *selected = ListView1->Selected())
        ShellOpen(ListView1->Items->Item(selected->Index())->SubItems[0]);
}

void TForm1::Label1MouseMove(QObject *Sender, TShiftState Shift, int X, int Y)
{
    Q_UNUSED(Sender);
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
    Label1->setFontStyle(fsUnderline);
    Label1->setCursor(crHandPoint);
}

void TForm1::Label1MouseLeave(QObject *Sender)
{
    Q_UNUSED(Sender);
    Label1->setFontStyle({});
    Label1->setCursor(crDefault);
}

void TForm1::Label1Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    ShellOpen(Label1->Caption().remove(QStringLiteral("Link: ")));
}

void TForm1::OpenLink1Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    ListView1DblClick(ListView1);
}

void TForm1::CopyLink1Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (TListItem *selected = ListView1->Selected())
        QGuiApplication::clipboard()->setText(selected->SubItems[0]);
}

bool LoadCatalogStrings(TStringList &Strings)
{
    TResourceStream Stream(QStringLiteral("QUORVANE"), ResourceType::RCData);
    Strings.LoadFromStream(Stream);
    return true;
}
