#include "platform/widgets/Dialogs.h"

#include "common/ServerErrors.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

QString messageDlgTitle(DlgKind kind)
{
    switch (kind) {
    case DlgKind::Warning: return u"Atenção"_s;
    case DlgKind::Error: return u"Erro"_s;
    case DlgKind::Information: return u"Informação"_s;
    case DlgKind::Confirmation: return u"Confirmação"_s;
    case DlgKind::Custom: break;
    }
    return QApplication::applicationName();
}

int MessageDlg(const QString& Mensagem, DlgKind aDlgType, DlgButtons aBotao, QWidget* parent)
{
    QMessageBox box(parent);
    box.setText(Mensagem);
    box.setWindowTitle(messageDlgTitle(aDlgType));
    switch (aDlgType) {
    case DlgKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case DlgKind::Error: box.setIcon(QMessageBox::Critical); break;
    case DlgKind::Information: box.setIcon(QMessageBox::Information); break;
    case DlgKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    case DlgKind::Custom: box.setIcon(QMessageBox::NoIcon); break;
    }
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    if (aBotao & DlgButton::Yes)
        yes = box.addButton(u"Sim"_s, QMessageBox::YesRole);
    if (aBotao & DlgButton::No)
        no = box.addButton(u"Não"_s, QMessageBox::NoRole);
    if (aBotao & DlgButton::Ok)
        ok = box.addButton(u"OK"_s, QMessageBox::AcceptRole);
    if (aBotao & DlgButton::Cancel)
        cancel = box.addButton(u"Cancelar"_s, QMessageBox::RejectRole);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked && clicked == yes) return mrYes;
    if (clicked && clicked == no) return mrNo;
    if (clicked && clicked == ok) return mrOk;
    if (clicked && clicked == cancel) return mrCancel;
    return cancel ? mrCancel : mrNone;
}

void QtDialogs::info(const QString& text)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(QApplication::applicationName());
    box.setText(text);
    box.addButton(u"OK"_s, QMessageBox::AcceptRole);
    box.exec();
}

void QtDialogs::error(const QString& text)
{
    QMessageBox box(m_parent);
    box.setIcon(QMessageBox::Critical);
    box.setWindowTitle(u"Erro"_s);
    // Erros conhecidos do servidor ganham a explicação em português.
    box.setText(explainServerError(text));
    box.addButton(u"OK"_s, QMessageBox::AcceptRole);
    box.exec();
}

bool QtDialogs::confirm(const QString& text, const QString& caption, bool defaultYes)
{
    QMessageBox box(m_parent);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(caption);
    box.setText(text);
    QPushButton* yes = box.addButton(u"Sim"_s, QMessageBox::YesRole);
    QPushButton* no = box.addButton(u"Não"_s, QMessageBox::NoRole);
    box.setDefaultButton(defaultYes ? yes : no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

int QtDialogs::messageDlg(const QString& text, DlgKind kind, DlgButtons buttons)
{
    return MessageDlg(text, kind, buttons, m_parent);
}

int QtDialogs::execModal(QDialog& dialog)
{
    return dialog.exec();
}
