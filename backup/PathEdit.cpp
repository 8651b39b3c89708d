#include "backup/PathEdit.h"

#include "platform/widgets/Dialogs.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStyle>

using namespace Qt::Literals::StringLiterals;

PathEdit::PathEdit(const QString& name, Kind kind, Dialogs& dialogs, QWidget* parent)
    : QLineEdit(parent), m_kind(kind), m_dialogs(dialogs)
{
    setObjectName(name);
    m_browse = addAction(style()->standardIcon(kind == Kind::File ? QStyle::SP_FileIcon : QStyle::SP_DirIcon),
                         QLineEdit::TrailingPosition);
    m_browse->setObjectName(name + u"Procurar"_s);
    m_browse->setToolTip(u"Procurar"_s);
    connect(m_browse, &QAction::triggered, this, &PathEdit::browse);
}

void PathEdit::browse()
{
    QFileDialog dialog(window());
    dialog.setObjectName(objectName() + u"Dialogo"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QString current = text().trimmed();
    if (m_kind == Kind::Folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (QFileInfo(current).isDir())
            dialog.setDirectory(current);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(m_filters);
        if (!current.isEmpty()) {
            dialog.setDirectory(QFileInfo(current).absolutePath());
            dialog.selectFile(current);
        }
    }
    if (m_dialogs.execModal(dialog) != QDialog::Accepted)
        return;
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty())
        setText(QDir::toNativeSeparators(chosen.first()));
}
