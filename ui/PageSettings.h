// Page 3 of the main window (Settings): the X-Plane folder and the library's settings.
#ifndef UI_PAGESETTINGS_H
#define UI_PAGESETTINGS_H

#include <QWidget>

class AutoHeightPushButton;
class EdgeLocks;
class LinkLabel;
class PathLabel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

// Four group boxes: the X-Plane folder with its two buttons, the backup
// library's three radio buttons, the seasons popup with its links, and the
// core-integration check boxes. The form sets the initial state ("Untitled",
// Visible on, row 0, both boxes off) before anyone is connected, so building
// it stores nothing. Keyboard focus goes: Change X-Plane Folder, Use Steam,
// the radio buttons, the two check boxes, then the popup.
class PageSettings : public QWidget
{
    Q_OBJECT
public:
    PageSettings(EdgeLocks &locks, QWidget *parent);

    QGroupBox *grpXPlaneFolder() const { return m_grpXPlaneFolder; }
    PathLabel *txtXplaneFolder() const { return m_txtXplaneFolder; }
    AutoHeightPushButton *btnUseSteam() const { return m_btnUseSteam; }
    AutoHeightPushButton *btnSetXPlaneFolder() const { return m_btnSetXPlaneFolder; }

    QGroupBox *grpBackupLibrary() const { return m_grpBackupLibrary; }
    QLabel *lblBackupLibraryDescription() const { return m_lblBackupLibraryDescription; }
    LinkLabel *txtBackupLibraryMoreInfoLink() const { return m_txtBackupLibraryMoreInfoLink; }
    QRadioButton *rdoBackupLibraryVisible() const { return m_rdoBackupLibraryVisible; }
    QRadioButton *rdoBackupLibraryInvisible() const { return m_rdoBackupLibraryInvisible; }
    QRadioButton *rdoBackupLibraryDisable() const { return m_rdoBackupLibraryDisable; }

    QGroupBox *grpSeasons() const { return m_grpSeasons; }
    QLabel *lblSeasonsDescription() const { return m_lblSeasonsDescription; }
    LinkLabel *txtSeasonsFourSeasonsMoreInfoLink() const { return m_txtSeasonsFourSeasonsMoreInfoLink; }
    LinkLabel *txtSeasonsSAMMoreInfoLink() const { return m_txtSeasonsSAMMoreInfoLink; }
    LinkLabel *txtSeasonsTerraMaxxMoreInfoLink() const { return m_txtSeasonsTerraMaxxMoreInfoLink; }
    LinkLabel *txtSeasonsXAmbienceMoreInfoLink() const { return m_txtSeasonsXAmbienceMoreInfoLink; }
    QComboBox *popSeasons() const { return m_popSeasons; }

    QGroupBox *grpCoreXPlaneIntegration() const { return m_grpCoreXPlaneIntegration; }
    QLabel *lblCoreIntegrationDescription() const { return m_lblCoreIntegrationDescription; }
    QCheckBox *chkStaticAircraft() const { return m_chkStaticAircraft; }
    QCheckBox *chkHDForests() const { return m_chkHDForests; }

private:
    void createXPlaneFolderGroup(EdgeLocks &locks);
    void createBackupLibraryGroup(EdgeLocks &locks);
    void createSeasonsGroup(EdgeLocks &locks);
    void createCoreIntegrationGroup(EdgeLocks &locks);

    QGroupBox *m_grpXPlaneFolder = nullptr;
    PathLabel *m_txtXplaneFolder = nullptr;
    AutoHeightPushButton *m_btnUseSteam = nullptr;
    AutoHeightPushButton *m_btnSetXPlaneFolder = nullptr;

    QGroupBox *m_grpBackupLibrary = nullptr;
    QLabel *m_lblBackupLibraryDescription = nullptr;
    LinkLabel *m_txtBackupLibraryMoreInfoLink = nullptr;
    QRadioButton *m_rdoBackupLibraryVisible = nullptr;
    QRadioButton *m_rdoBackupLibraryInvisible = nullptr;
    QRadioButton *m_rdoBackupLibraryDisable = nullptr;

    QGroupBox *m_grpSeasons = nullptr;
    QLabel *m_lblSeasonsDescription = nullptr;
    LinkLabel *m_txtSeasonsFourSeasonsMoreInfoLink = nullptr;
    LinkLabel *m_txtSeasonsSAMMoreInfoLink = nullptr;
    LinkLabel *m_txtSeasonsTerraMaxxMoreInfoLink = nullptr;
    LinkLabel *m_txtSeasonsXAmbienceMoreInfoLink = nullptr;
    QComboBox *m_popSeasons = nullptr;

    QGroupBox *m_grpCoreXPlaneIntegration = nullptr;
    QLabel *m_lblCoreIntegrationDescription = nullptr;
    QCheckBox *m_chkStaticAircraft = nullptr;
    QCheckBox *m_chkHDForests = nullptr;
};

#endif // UI_PAGESETTINGS_H
