#include "platform/dialogs/CommonDialogs.h"

#include "platform/dialogs/qt/FocusReturn.h"
#include "platform/events/DialogLoop.h"
#include "platform/windows/qt/Gui.h"
#include "platform/windows/qt/NativeWindow.h"
#include "platform/windows/Window.h"
#include "platform/system/WindowsDirectory.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

namespace platform {

namespace {

QString fromPath(std::string_view path) { return QFile::decodeName(QByteArray(path.data(), qsizetype(path.size()))); }

std::string toPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Runs a Qt dialog as one of the program's modal boxes; true when it ended with OK. The
// dialog goes when it ends, or when its owner takes it along first.
bool runModal(QDialog* dialog)
{
    const FocusReturn focusReturn(dialog->parentWidget());
    QPointer<QDialog> alive(dialog);
    bool finished = false;
    QObject::connect(dialog, &QDialog::finished, dialog, [&finished] {
        finished = true;
        DialogLoop::wake();
    });
    // Not exec(): its loop would hold back the program's own messages. Application-modal,
    // not open()'s window-modal: a box without an owner must still keep every window out.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    const DialogLoop::End end = DialogLoop::run([&] { return finished || !alive; });
    return alive && end == DialogLoop::End::Finished && dialog->result() == QDialog::Accepted;
}

// A mask lists files whatever the case of their names, as on Windows: "*.bmp" and "*.BMP".
QStringList filtersFor(const QString& mask)
{
    QString patterns = mask;
    if (mask.toUpper() != mask)
        patterns += u' ' + mask.toUpper();
    QStringList filters{QStringLiteral("Files (%1)").arg(patterns)};
    if (mask != u'*')
        filters << QStringLiteral("All files (*)");
    return filters;
}

QStringList filtersFor(const std::vector<FileFilter>& filters)
{
    QStringList list;
    for (const auto& filter : filters) {
        QStringList masks;
        for (const auto& mask : filter.masks)
            masks << QString::fromStdString(mask);
        list << QStringLiteral("%1 (%2)").arg(QString::fromStdString(filter.name), masks.join(u' '));
    }
    list << QStringLiteral("All files (*)");
    return list;
}

// The directory a dialog starts in; a missing one (the Windows directory before the first
// setting is written) gives the home directory.
QString existingDirectory(const QString& directory)
{
    return QFileInfo(directory).isDir() ? directory : QDir::homePath();
}

// Where the user keeps pictures: the desktop's pictures folder (user-dirs.dirs), else home.
QString picturesDirectory()
{
    return existingDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

bool sameDirectory(const QString& a, const QString& b)
{
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

class QtCommonDialogs : public CommonDialogProvider {
public:
    std::optional<std::string> openFile(Window* owner, const std::string& pattern, const std::vector<FileFilter>& filters) override
    {
        const QFileInfo resolved(fromPath(resolveDosPath(pattern)));
        QString directory = resolved.path();
        QString mask = resolved.fileName();
        if (resolved.isDir() || mask.isEmpty()) {
            directory = resolved.filePath();
            mask = QStringLiteral("*");
        }
        QPointer<QFileDialog> dialog = new QFileDialog(widgetOf(owner), QStringLiteral("File Open"));
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setDirectory(openDirectory(directory));
        dialog->setNameFilters(filters.empty() ? filtersFor(mask) : filtersFor(filters));
        // Masks match names whatever their case, as on Windows ("Photo.JPG").
        dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
        std::optional<std::string> result;
        if (runModal(dialog) && !dialog->selectedFiles().isEmpty()) {
            result = toPath(dialog->selectedFiles().first());
            lastOpened_ = QFileInfo(dialog->selectedFiles().first()).absolutePath();
        }
        delete dialog.data();
        return result;
    }

    std::optional<std::string> saveFile(Window* owner, const std::string& initialPath) override
    {
        const QFileInfo resolved(fromPath(resolveDosPath(initialPath)));
        QPointer<QFileDialog> dialog = new QFileDialog(widgetOf(owner), QStringLiteral("File Save As"));
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        // Whether to overwrite is the caller's question, asked its own way.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setDirectory(existingDirectory(resolved.path()));
        if (!resolved.suffix().isEmpty())
            dialog->setNameFilters(filtersFor(QStringLiteral("*.") + resolved.suffix()));
        dialog->selectFile(resolved.fileName());
        std::optional<std::string> result;
        if (runModal(dialog) && !dialog->selectedFiles().isEmpty())
            result = toPath(dialog->selectedFiles().first());
        delete dialog.data();
        return result;
    }

    std::optional<ColorRef> chooseColor(Window* owner, ColorRef initial, std::array<ColorRef, 16>& customColours) override
    {
        for (int i = 0; i < 16; ++i) {
            const ColorRef c = customColours[std::size_t(i)];
            QColorDialog::setCustomColor(i, QColor(redOf(c), greenOf(c), blueOf(c)));
        }
        QPointer<QColorDialog> dialog = new QColorDialog(QColor(redOf(initial), greenOf(initial), blueOf(initial)), widgetOf(owner));
        dialog->setOption(QColorDialog::DontUseNativeDialog);
        std::optional<ColorRef> result;
        if (runModal(dialog)) {
            const QColor chosen = dialog->selectedColor();
            result = rgb(std::uint8_t(chosen.red()), std::uint8_t(chosen.green()), std::uint8_t(chosen.blue()));
        }
        delete dialog.data();
        for (int i = 0; i < 16; ++i) {
            const QColor c = QColorDialog::customColor(i);
            customColours[std::size_t(i)] = rgb(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue()));
        }
        return result;
    }

private:
    // File Open goes back to where the last file came from. The first time, a mask in the
    // Windows directory starts in the pictures folder instead: the Windows directory is a
    // hidden settings folder here, where nobody keeps pictures.
    QString openDirectory(const QString& asked) const
    {
        if (!lastOpened_.isEmpty() && QFileInfo(lastOpened_).isDir())
            return lastOpened_;
        if (sameDirectory(asked, fromPath(windowsDirectory())) || !QFileInfo(asked).isDir())
            return picturesDirectory();
        return asked;
    }

    QString lastOpened_; // the folder of the last file opened, for the next File Open
};

CommonDialogProvider* scripted = nullptr;

CommonDialogProvider& active()
{
    static QtCommonDialogs platformDialogs;
    if (scripted)
        return *scripted;
    Gui::ensure();
    return platformDialogs;
}

}

std::optional<std::string> CommonDialogs::openFile(Window* owner, std::string_view pattern, const std::vector<FileFilter>& filters)
{
    return active().openFile(owner, std::string(pattern), filters);
}

std::optional<std::string> CommonDialogs::saveFile(Window* owner, std::string_view initialPath)
{
    return active().saveFile(owner, std::string(initialPath));
}

std::optional<ColorRef> CommonDialogs::chooseColor(Window* owner, ColorRef initial, std::array<ColorRef, 16>& customColours)
{
    return active().chooseColor(owner, initial, customColours);
}

void CommonDialogs::setProvider(CommonDialogProvider* provider) { scripted = provider; }

CommonDialogProvider* CommonDialogs::provider() { return scripted ? scripted : &active(); }

}
