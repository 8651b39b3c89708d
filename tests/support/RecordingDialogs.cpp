#include "tests/support/RecordingDialogs.h"

#include <QDialog>
#include <QTest>

void RecordingDialogs::clear()
{
    records.clear();
    confirmAnswers.clear();
    messageDlgAnswers.clear();
    modalHandler = nullptr;
}

QStringList RecordingDialogs::texts() const
{
    QStringList out;
    for (const Record& r : records)
        if (r.call != u"modal")
            out << r.text;
    return out;
}

QString RecordingDialogs::lastText() const
{
    const QStringList t = texts();
    return t.isEmpty() ? QString() : t.last();
}

void RecordingDialogs::info(const QString& text)
{
    records.append({QStringLiteral("info"), text, {}, DlgKind::Information, DlgButton::Ok, false});
}

void RecordingDialogs::error(const QString& text)
{
    records.append({QStringLiteral("error"), text, {}, DlgKind::Error, DlgButton::Ok, false});
}

bool RecordingDialogs::confirm(const QString& text, const QString& caption, bool defaultYes)
{
    records.append({QStringLiteral("confirm"), text, caption, DlgKind::Confirmation,
                    DlgButtons(DlgButton::Yes) | DlgButton::No, defaultYes});
    if (confirmAnswers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("pergunta sem resposta roteirizada: ") + text), __FILE__, __LINE__);
        return false;
    }
    return confirmAnswers.takeFirst();
}

int RecordingDialogs::messageDlg(const QString& text, DlgKind kind, DlgButtons buttons)
{
    records.append({QStringLiteral("messageDlg"), text, messageDlgTitle(kind), kind, buttons, false});
    if (!messageDlgAnswers.isEmpty())
        return messageDlgAnswers.takeFirst();
    // Só um botão (OK): não há o que perguntar.
    if (buttons == DlgButtons(DlgButton::Ok))
        return mrOk;
    QTest::qFail(qPrintable(QStringLiteral("pergunta sem resposta roteirizada: ") + text), __FILE__, __LINE__);
    return mrCancel;
}

int RecordingDialogs::execModal(QDialog& dialog)
{
    records.append({QStringLiteral("modal"), dialog.windowTitle(), dialog.objectName(), DlgKind::Custom, {}, false});
    if (modalHandler)
        return modalHandler(dialog);
    return QDialog::Rejected;
}
