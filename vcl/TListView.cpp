// SPDX-License-Identifier: MIT
#include "vcl/TListView.h"

#include "vcl/AccessibleListFrame.h"
#include "vcl/ImageListDelegate.h"
#include "vcl/Presentation.h"
#include "vcl/TImageList.h"
#include "vcl/TPopupMenu.h"

#include <QDrag>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLayout>
#include <QListView>
#include <QMimeData>
#include <QStackedLayout>
#include <QTableView>
#include <QToolTip>
#include <QUrl>

namespace {

// The height of a row of text and picture in view, as the style lays it out.
int rowHeight(const QAbstractItemView *view)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.text = QStringLiteral("Ag");
    option.decorationSize = view->iconSize();
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    return view->style()
        ->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), view)
        .height();
}

} // namespace

TListView::TListView(QWidget *parent)
    : QWidget(parent)
    , Items(new TListItems(this))
    , stack(new QStackedLayout(this))
    , selection(new QItemSelectionModel(Items, this))
{
    installListViewAccessibility();
    auto *report = new Presentation<QTableView>(this, selection);
    reportView = report;
    reportDelegate = report->delegate;
    // A report is rows under column captions: no grid, no row numbers.
    reportView->setShowGrid(false);
    reportView->setWordWrap(false);
    reportView->setCornerButtonEnabled(false);
    reportView->verticalHeader()->hide();
    reportView->horizontalHeader()->setSectionsMovable(false);
    reportView->horizontalHeader()->setHighlightSections(false);
    reportView->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Rows all have one height: the view then lays out any number of them at
    // once instead of measuring each.
    reportView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The hint shows over the column captions too, as they are part of the list.
    reportView->horizontalHeader()->viewport()->installEventFilter(this);
    stack->addWidget(reportView);
    setCurrentView(reportView);
    applySelectionBehavior();
}

TListView::~TListView() = default;

QListView *TListView::iconView()
{
    // Only built when a style other than the report is first shown: most runs
    // never need it.
    if (!iconsView) {
        auto *icons = new Presentation<QListView>(this, selection);
        iconsView = icons;
        iconsDelegate = icons->delegate;
        iconsView->setResizeMode(QListView::Adjust);
        iconsView->setUniformItemSizes(true);
        iconsView->setAccessibleName(reportView->accessibleName());
        stack->addWidget(iconsView);
        applySelectionBehavior();
    }
    return iconsView;
}

QAbstractItemView *TListView::view() const
{
    return viewStyle == vsReport ? static_cast<QAbstractItemView *>(reportView) : iconsView;
}

void TListView::setViewStyle(TViewStyle style)
{
    viewStyle = style;
    if (style == vsReport) {
        setCurrentView(reportView);
        return;
    }
    QListView *icons = iconView();
    TImageList *images = style == vsIcon ? largeImages : smallImages;
    const QSize iconSize = images ? images->size() : QSize(16, 16);
    const int lineHeight = fontMetrics().height();
    QSize cell;
    iconsDelegate->setImages(images);
    icons->setIconSize(iconSize);
    // Every setting of a style is made each time it is shown: the view is
    // shared, and what the style before set explicitly would stay otherwise
    // (a view mode only brings its own flow and wrapping while neither was
    // ever set).
    icons->setViewMode(style == vsIcon ? QListView::IconMode : QListView::ListMode);
    icons->setMovement(QListView::Static);
    icons->setFlow(style == vsList ? QListView::TopToBottom : QListView::LeftToRight);
    icons->setWrapping(true);
    icons->setSpacing(0);
    icons->setWordWrap(style == vsIcon);
    if (style == vsIcon) {
        cell = QSize(iconSize.width() + 4 * lineHeight, iconSize.height() + 3 * lineHeight);
    } else {
        cell = QSize(
            iconSize.width() + 12 * lineHeight, std::max(iconSize.height(), lineHeight) + 4);
    }
    // Each item takes its whole cell but for a gap, left for the focus frame.
    iconsDelegate->setItemSize(cell - QSize(4, 4));
    icons->setGridSize(cell);
    setCurrentView(icons);
}

void TListView::setCurrentView(QAbstractItemView *view)
{
    // Whichever view shows the items takes the list's keyboard focus.
    const bool focused = hasFocus();
    stack->setCurrentWidget(view);
    setFocusProxy(view);
    if (focused)
        view->setFocus();
    // The other view kept its own scroll position, where the current item
    // may well not be.
    if (const QModelIndex current = selection->currentIndex(); current.isValid())
        view->scrollTo(current.siblingAtColumn(0));
}

QList<TListColumn> TListView::Columns() const
{
    QList<TListColumn> described = columns;
    for (int i = 0; i < described.size(); ++i)
        described[i].Caption = Items->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    return described;
}

void TListView::setColumns(const QStringList &captions)
{
    columns.resize(captions.size());
    Items->setColumns(captions);
    applyColumns();
}

void TListView::setColumnWidths(const QStringList &widths)
{
    for (qsizetype i = 0; i < widths.size() && i < columns.size(); ++i) {
        columns[i].AutoSize = widths[i] == QLatin1String("auto");
        if (!columns[i].AutoSize)
            columns[i].Width = widths[i].toInt();
    }
    applyColumns();
}

void TListView::applyColumns()
{
    QHeaderView *header = reportView->horizontalHeader();
    header->setStretchLastSection(false);
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].AutoSize) {
            header->setSectionResizeMode(i, QHeaderView::Stretch);
        } else {
            header->setSectionResizeMode(i, QHeaderView::Interactive);
            header->resizeSection(i, columns[i].Width);
        }
    }
}

void TListView::setSmallImages(TImageList *images)
{
    smallImages = images;
    reportDelegate->setImages(images);
    reportView->setIconSize(images ? images->size() : QSize());
    reportView->verticalHeader()->setDefaultSectionSize(rowHeight(reportView));
}

void TListView::setPopupMenu(TPopupMenu *menu)
{
    if (popupMenu) {
        for (TMenuItem *item : popupMenu->Items())
            removeAction(item);
    }
    popupMenu = menu;
    if (popupMenu) {
        for (TMenuItem *item : popupMenu->Items()) {
            item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(item);
        }
    }
}

void TListView::showPopupMenu(const QPoint &globalPosition)
{
    if (popupMenu)
        popupMenu->Popup(globalPosition.x(), globalPosition.y());
}

void TListView::setAccessibleName(const QString &name)
{
    // Only the views take the name: the list itself is no more than the frame
    // around them, and a screen reader would read the name twice.
    reportView->setAccessibleName(name);
    if (iconsView)
        iconsView->setAccessibleName(name);
}

bool TListView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && watched == reportView->horizontalHeader()->viewport()) {
        displayHint(reportView->horizontalHeader()->viewport(),
            static_cast<QHelpEvent *>(event)->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TListView::setRowSelect(bool value)
{
    rowSelect = value;
    applySelectionBehavior();
}

void TListView::applySelectionBehavior()
{
    // RowSelect decides whether the report selects and highlights whole rows
    // or single cells; the other styles show one column, where it is all one.
    reportView->setSelectionBehavior(
        rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    if (iconsView)
        iconsView->setSelectionBehavior(reportView->selectionBehavior());
}

TListItem *TListView::Selected() const
{
    const QModelIndexList selected = selection->selectedIndexes();
    return selected.isEmpty() ? nullptr : Items->Item(selected.first().row());
}

void TListView::setWidth(int value)
{
    resize(value, height());
    // An aligned list gets its bounds from its parent's layout, which takes
    // the new width back at once.
    if (QWidget *parent = parentWidget(); parent && parent->layout()) {
        parent->layout()->invalidate();
        parent->layout()->activate();
    }
}

void TListView::Clear()
{
    Items->Clear();
}

void TListView::Refresh()
{
    repaint();
}

void TListView::displayHint(QWidget *over, const QPoint &globalPosition)
{
    if (showHint && !hint.isEmpty()) {
        // A tip is a window of its own, which takes no font from the window
        // it is shown over.
        QToolTip::setFont(over->window()->font());
        QToolTip::showText(globalPosition, hint, over);
    } else {
        QToolTip::hideText();
    }
}

QMimeData *TListView::linkData(int row) const
{
    TListItem *item = Items->Item(row);
    const QString link = item->SubItems.Count() > 0 ? item->SubItems[0] : QString();
    auto *data = new QMimeData;
    data->setText(link);
    const QUrl url(link, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty()) {
        data->setUrls({url});
        // HTML carries a title with the address, which an editor or a browser
        // names the link after. (Qt makes text/x-moz-url, the other format
        // with a title, from the URL alone on X11, and offers it on Windows
        // under a name of its own, so it is not given here.)
        const QString title = item->Caption().isEmpty() ? link : item->Caption();
        data->setHtml(QStringLiteral("<a href=\"%1\">%2</a>")
                          .arg(link.toHtmlEscaped(), title.toHtmlEscaped()));
    }
    return data;
}

void TListView::dragLink(QWidget *source, int row)
{
    auto *drag = new QDrag(source);
    drag->setMimeData(linkData(row));
    if (const QIcon picture
        = smallImages ? smallImages->image(Items->Item(row)->ImageIndex()) : QIcon();
        !picture.isNull()) {
        drag->setPixmap(picture.pixmap(smallImages->size(), source->devicePixelRatioF()));
    }
    // A copy or a link of the address: nothing in the list moves.
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
}
