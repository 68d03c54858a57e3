package org.strix.kit.gradle;

import java.io.File;
import java.util.Map;
import java.util.TreeMap;
import java.util.concurrent.Callable;

import org.gradle.api.Plugin;
import org.gradle.api.Project;
import org.gradle.api.Task;
import org.gradle.api.file.FileCollection;

/**
 * The plugin {@code org.strix.kit}: the extension {@code strix} and, with the
 * java plugin, the task {@code strixExe}, which writes
 * {@code build/strix/<project.name>.exe} with the jar task's output inside and
 * copies {@code strix.lib} into {@code build/strix/lib/}. Each task is added by
 * a method of its own, so that another task (a package of the launcher)
 * comes in beside it. Only API that Gradle 4.4 has and 8.x keeps: tasks made
 * with {@code create}, values read when the task runs through callables.
 */
public class StrixPlugin implements Plugin<Project> {
    /** The extension's name, the block of the build script. */
    public static final String EXTENSION = "strix";
    /** The task that makes the launcher. */
    public static final String EXE_TASK = "strixExe";
    /** The task that packages the application: the app folder, its zip and its MSI. */
    public static final String PACKAGE_TASK = "strixPackage";
    /** The folder under the plugin's folder that strixPackage writes to. */
    public static final String PACKAGE_FOLDER = "package";
    /** The folder under the build folder that the plugin's tasks write to. */
    public static final String OUTPUT_FOLDER = "strix";
    /** The tasks' group in {@code gradle tasks}. */
    static final String GROUP = "strix";

    @Override
    public void apply(Project project) {
        StrixExtension extension = project.getExtensions().create(EXTENSION, StrixExtension.class, project);
        project.getPluginManager().withPlugin("java", applied -> {
            Task jar = project.getTasks().getByName("jar");
            FileCollection runtime = project.files((Callable<Object>) () ->
                    project.getConfigurations().getByName("runtimeClasspath"));
            extension.defaultLib(runtime.minus(jar.getOutputs().getFiles()));
            addExeTask(project, extension, jar);
            addPackageTask(project, extension, jar);
        });
    }

    /** What ${version}, ${name}, ${group} and ${description} stand for in the INI; an unset one is no value. */
    static Map<String, String> projectValues(Project project) {
        Map<String, String> values = new TreeMap<>();
        values.put("version", text(project.getVersion()));
        values.put("name", project.getName());
        values.put("group", text(project.getGroup()));
        values.put("description", project.getDescription());
        return values;
    }

    /** Gradle's "unspecified" version and an empty group are no values. */
    private static String text(Object value) {
        String text = value == null ? null : value.toString();
        return text == null || text.isEmpty() || Project.DEFAULT_VERSION.equals(text) ? null : text;
    }

    /** strixExe: the launcher with the jar task's output inside, its lib beside it. */
    protected StrixExe addExeTask(Project project, StrixExtension extension, Task jar) {
        return project.getTasks().create(EXE_TASK, StrixExe.class, task -> {
            task.setDescription("Makes the Windows launcher with the project's jar inside and its lib beside it.");
            fromExtension(task, project, extension, jar);
            task.setOutput((Callable<File>) () ->
                    new File(new File(project.getBuildDir(), OUTPUT_FOLDER), project.getName() + ".exe"));
        });
    }

    /** strixPackage: the app folder, its zip and its MSI in build/strix/package, the jar task's output inside the exe. */
    protected StrixPackage addPackageTask(Project project, StrixExtension extension, Task jar) {
        return project.getTasks().create(PACKAGE_TASK, StrixPackage.class, task -> {
            task.setDescription("Packages the application for Windows: the app folder, its zip and its MSI.");
            fromExtension(task, project, extension, jar);
            task.setOutputDir((Callable<File>) () ->
                    new File(new File(project.getBuildDir(), OUTPUT_FOLDER), PACKAGE_FOLDER));
        });
    }

    /** What every task of the plugin takes from the strix { } block and the project, the jar task's output inside. */
    private static void fromExtension(StrixTask task, Project project, StrixExtension extension, Task jar) {
        task.setGroup(GROUP);
        task.dependsOn(jar);
        task.setIni((Callable<File>) extension::getIni);
        task.setBase((Callable<File>) extension::getBase);
        task.setJar((Callable<File>) () -> jar.getOutputs().getFiles().getSingleFile());
        task.setSignCommand((Callable<Object>) extension::getSignCommand);
        task.setLib((Callable<FileCollection>) extension::getLib);
        task.setProperties((Callable<Map<String, String>>) () -> projectValues(project));
    }
}
