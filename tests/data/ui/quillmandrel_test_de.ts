<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>wndMain.kContinue</name>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
</context>
<context>
    <name>wndMain.kInstall</name>
    <message>
        <source>Install</source>
        <translation>Installieren</translation>
    </message>
</context>
<context>
    <name>wndMain.kNewInstallerAvailable</name>
    <message>
        <source>There is a new version of the installer available, please download it from the Quillmandrel website&#xa0;by clicking the logo at the top of this window.</source>
        <translation>Eine neue Version ist verfügbar.</translation>
    </message>
</context>
<context>
    <name>App.kFileQuitShortcut</name>
    <message>
        <source>Cmd+Q</source>
        <translation>Cmd+Shift+Q</translation>
    </message>
</context>
</TS>
