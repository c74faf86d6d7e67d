/*
 * Translates the texts of a Qt window and of everything in it whose text is a dictionary key, a
 * text starting with "_", through the process's dictionary. TranslateWindow walks the window, each
 * descendant widget and each action, handing widget texts to TranslateWidget and action texts to
 * TranslateAction. Texts an object owns outright, such as titles, label and button texts and tool
 * tips, go through TranslateOwnText, which stores the key and its translation as dynamic
 * properties on the object so that a later call, after the language changed, can translate again
 * from the key. Item texts of tabs, combos, lists, trees, tables and plain-text lines keep no key
 * and are replaced only while they still read as a key.
 */
#include "dictionary/TranslateWindowUnit.h"

#include "dictionary/LanguageUnit.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace dictionary {

namespace {

// An empty text is never a key, since it has no first character.
bool IsKey(const QString &text)
{
    return text.startsWith(QLatin1Char('_'));
}

// Translates one text of an object and remembers its key and translation, so
// that a later call (after the language changed) translates it again; a text
// the program has set since is left alone.
template <typename Setter>
void TranslateOwnText(QObject *owner, const char *slot, const QString &current, Setter set)
{
    // One property pair per slot, such as "dictionaryKey.text" and "dictionaryText.toolTip", lets
    // one object keep a separate key for each of its texts.
    const QByteArray keyName = QByteArray("dictionaryKey.") + slot;
    const QByteArray textName = QByteArray("dictionaryText.") + slot;
    QString key;
    // A label set to "_Save" stores key "_Save" and its translation T; once the language changes,
    // the label still shows T, which matches the stored text, so "_Save" is translated again,
    // while a text the program set meanwhile matches nothing and is kept.
    if (IsKey(current))
        key = current;
    // A mnemonic "&" put in after translating keeps the text the one we set.
    else if (QString(owner->property(textName).toString()).remove('&') == QString(current).remove('&') && !current.isEmpty())
        key = owner->property(keyName).toString();
    // With no key (a plain text the program set, or an empty text) the object and its stored
    // properties are left as they are.
    if (key.isEmpty()) return;
    const QString text = TranslateText(key);
    owner->setProperty(keyName, key);
    owner->setProperty(textName, text);
    set(text);
}

// Replaces each column text that is a key, then recurses into the children, so a whole branch of
// any depth is done from its top item.
void TranslateTreeItem(QTreeWidgetItem *item)
{
    for (int c = 0; c < item->columnCount(); ++c)
        if (IsKey(item->text(c))) item->setText(c, TranslateText(item->text(c)));
    for (int i = 0; i < item->childCount(); ++i) TranslateTreeItem(item->child(i));
}

void TranslateTableItem(QTableWidgetItem *item)
{
    // Table headers and cells that were never created are null and are skipped.
    if (item && IsKey(item->text())) item->setText(TranslateText(item->text()));
}

void TranslateAction(QAction *action)
{
    // Each of the four texts keeps its own key, so a tool tip can be translated even when the
    // action's text is a plain one.
    TranslateOwnText(action, "text", action->text(), [&](const QString &t) { action->setText(t); });
    TranslateOwnText(action, "iconText", action->iconText(), [&](const QString &t) { action->setIconText(t); });
    TranslateOwnText(action, "toolTip", action->toolTip(), [&](const QString &t) { action->setToolTip(t); });
    TranslateOwnText(action, "statusTip", action->statusTip(), [&](const QString &t) { action->setStatusTip(t); });
}

void TranslateWidget(QWidget *w)
{
    // Only a top-level window's title is translated here; the tool tip is done for every widget,
    // and then only the first matching type branch below runs.
    if (w->isWindow())
        TranslateOwnText(w, "windowTitle", w->windowTitle(), [&](const QString &t) { w->setWindowTitle(t); });
    TranslateOwnText(w, "toolTip", w->toolTip(), [&](const QString &t) { w->setToolTip(t); });

    if (auto *label = qobject_cast<QLabel *>(w)) {
        TranslateOwnText(label, "text", label->text(), [&](const QString &t) { label->setText(t); });
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        TranslateOwnText(button, "text", button->text(), [&](const QString &t) { button->setText(t); });
    } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
        TranslateOwnText(group, "title", group->title(), [&](const QString &t) { group->setTitle(t); });
    } else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (IsKey(tabs->tabText(i))) tabs->setTabText(i, TranslateText(tabs->tabText(i)));
            if (IsKey(tabs->tabToolTip(i))) tabs->setTabToolTip(i, TranslateText(tabs->tabToolTip(i)));
        }
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        for (int i = 0; i < combo->count(); ++i)
            if (IsKey(combo->itemText(i))) combo->setItemText(i, TranslateText(combo->itemText(i)));
        // An editable combo's line edit is a child of its own and is walked
        // as such.
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        TranslateOwnText(edit, "text", edit->text(), [&](const QString &t) { edit->setText(t); });
        TranslateOwnText(edit, "placeholderText", edit->placeholderText(), [&](const QString &t) { edit->setPlaceholderText(t); });
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) {
        // Each whole line that is a key is replaced, other lines are kept, and the text is written
        // back only when a line changed, so an edit without keys is never reset.
        QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
        bool changed = false;
        for (QString &line : lines)
            if (IsKey(line)) {
                line = TranslateText(line);
                changed = true;
            }
        if (changed) memo->setPlainText(lines.join(QLatin1Char('\n')));
    } else if (auto *tree = qobject_cast<QTreeWidget *>(w)) {
        if (QTreeWidgetItem *header = tree->headerItem()) TranslateTreeItem(header);
        for (int i = 0; i < tree->topLevelItemCount(); ++i) TranslateTreeItem(tree->topLevelItem(i));
    } else if (auto *table = qobject_cast<QTableWidget *>(w)) {
        // Horizontal headers once, then each row's vertical header followed by its cells.
        for (int c = 0; c < table->columnCount(); ++c) TranslateTableItem(table->horizontalHeaderItem(c));
        for (int r = 0; r < table->rowCount(); ++r) {
            TranslateTableItem(table->verticalHeaderItem(r));
            for (int c = 0; c < table->columnCount(); ++c) TranslateTableItem(table->item(r, c));
        }
    } else if (auto *list = qobject_cast<QListWidget *>(w)) {
        for (int i = 0; i < list->count(); ++i)
            if (IsKey(list->item(i)->text())) list->item(i)->setText(TranslateText(list->item(i)->text()));
    } else if (auto *menu = qobject_cast<QMenu *>(w)) {
        // The menu's own title only; its actions are reached by TranslateWindow through the menu's
        // actions().
        TranslateOwnText(menu, "title", menu->title(), [&](const QString &t) { menu->setTitle(t); });
    }
}

}  // namespace

// Non-keys return unchanged without reaching the dictionary; a key goes through
// dictionary::Translate, which adds it as a word when it is new.
QString TranslateText(const QString &text)
{
    if (!IsKey(text)) return text;
    try {
        return QString::fromStdString(Translate(text.toStdString()));
    } catch (const platform::TXmlError &) {
        // A text that only looks like a key (a blank inside, say) cannot
        // become a word; a window shows it as it stands.
        return text;
    }
}

void TranslateWindow(QWidget *window)
{
    if (!window) return;
    // Done even when the widget is not a top-level window, a case TranslateWidget skips.
    TranslateOwnText(window, "windowTitle", window->windowTitle(), [&](const QString &t) { window->setWindowTitle(t); });
    // The window first, then its descendant widgets at every depth.
    QList<QWidget *> widgets{window};
    widgets += window->findChildren<QWidget *>();
    // Actions may be shared by a menu and a tool bar; each is done once.
    QSet<QAction *> actions;
    auto translateOnce = [&actions](QAction *action) {
        if (!actions.contains(action)) {
            actions.insert(action);
            TranslateAction(action);
        }
    };
    for (QWidget *w : widgets) {
        TranslateWidget(w);
        for (QAction *action : w->actions()) translateOnce(action);
    }
    // Actions owned by the window but attached to no widget are reached here; the set keeps those
    // already done from being translated twice.
    for (QAction *action : window->findChildren<QAction *>()) translateOnce(action);
}

}  // namespace dictionary
